#include "settings/SettingsFile.h"

#include "platform/IntConversion.h"
#include "platform/LogCategories.h"
#include "platform/ProfileFile.h"
#include "settings/SettingsLocation.h"

namespace {

// An integer key: "0x" in front becomes "$", and a text that is no integer gives the default.
std::int32_t readInteger(const ProfileFile& file, const char* section, const char* key, std::int32_t defaultValue)
{
    QByteArray text = file.readString(section, key, QByteArray());
    if (text.size() > 2 && (text.startsWith("0x") || text.startsWith("0X")))
        text.replace(0, 2, "$");
    if (!text.isEmpty() && !isInteger(text))
        qCInfo(lcSettings).noquote() << QStringLiteral("[%1] %2=%3 is no integer: %4 is used")
                                            .arg(QLatin1String(section), QLatin1String(key),
                                                 QString::fromLatin1(text.toPercentEncoding(" $-+")))
                                            .arg(defaultValue);
    return strToIntDef(text, defaultValue);
}

bool readBool(const ProfileFile& file, const char* section, const char* key, bool defaultValue)
{
    return readInteger(file, section, key, defaultValue ? 1 : 0) != 0;
}

QByteArray powerKey(int index)
{
    return "PButton" + QByteArray::number(index);
}

QByteArray boolText(bool value)
{
    return value ? "1" : "0";
}

} // namespace

void loadSettings(const QString& path, TRigSettings& settings, WindowPlacement& placement)
{
    qCDebug(lcSettings).noquote() << "Reading the settings from" << path;
    const ProfileFile file(path);
    settings.SetHeader = file.readString("PowerCMD", "SetHeader", "EX048");
    settings.GetHeader = file.readString("PowerCMD", "GetHeader", "EX048");
    settings.Terminator = file.readString("PowerCMD", "Terminator", ";");
    settings.StrLen = readInteger(file, "PowerCMD", "StrLen", 9);
    settings.SplitInverted = readBool(file, "Split", "Inverted", true);

    // Each pass reads both keys afresh, so a value is lowered at most once, to its right
    // neighbour's value in the file; the texts are copied, never exchanged.
    auto& power = settings.PwrButtons;
    for (int i = 1; i <= 6; ++i) {
        power[i] = file.readString("PowerButtons", powerKey(i), "100");
        power[i + 1] = file.readString("PowerButtons", powerKey(i + 1), "100");
        const std::int32_t left = strToInt(power[i]);
        const std::int32_t right = strToInt(power[i + 1]);
        if (left > right)
            power[i] = power[i + 1];
    }

    placement.left = readInteger(file, "Position", "Left", 500);
    placement.top = readInteger(file, "Position", "Top", 200);
    placement.onTop = readBool(file, "Position", "OnTop", false);
    placement.colourCue = readBool(file, "Display", "ColourCue", false);
}

void saveSettings(const QString& path, const TRigSettings& settings, const WindowPlacement& placement)
{
    qCDebug(lcSettings).noquote() << "Writing the settings to" << path;
    ProfileFile file(path);
    file.writeString("PowerCMD", "SetHeader", settings.SetHeader);
    file.writeString("PowerCMD", "GetHeader", settings.GetHeader);
    file.writeString("PowerCMD", "Terminator", settings.Terminator);
    file.writeString("PowerCMD", "StrLen", QByteArray::number(settings.StrLen));
    file.writeString("Split", "Inverted", boolText(settings.SplitInverted));
    for (int i = 1; i <= 7; ++i)
        file.writeString("PowerButtons", powerKey(i), settings.PwrButtons[i]);
    file.writeString("Position", "Left", QByteArray::number(placement.left));
    file.writeString("Position", "Top", QByteArray::number(placement.top));
    file.writeString("Position", "OnTop", boolText(placement.onTop));
    // A key no run has written reads back as this text (a value no write makes).
    const QByteArray missing("\x01");
    if (placement.colourCue || file.readString("Display", "ColourCue", missing) != missing)
        file.writeString("Display", "ColourCue", boolText(placement.colourCue));
    // The first save in the user's configuration folder makes that folder.
    makeSettingsFolder(path);
    file.flush();
}
