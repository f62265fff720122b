// libFuzzer target: the settings file as the panel meets it. Any bytes are a settings file;
// it is loaded, saved back over itself and read again:
// - the 15 keys read back as they were written (within what the file format can carry);
// - every line the program does not own survives, in its order;
// - saving the same settings again changes no byte.
// Loading that stops at a power value that is no integer ends the run, as the panel then
// writes nothing back.
#include "platform/KestruneError.h"
#include "platform/ProfileFile.h"
#include "settings/RigSettings.h"
#include "settings/SettingsFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct Key {
    const char* section;
    const char* name;
};

constexpr Key kKeys[] = {
    {"PowerCMD", "SetHeader"},    {"PowerCMD", "GetHeader"},    {"PowerCMD", "Terminator"},
    {"PowerCMD", "StrLen"},       {"Split", "Inverted"},        {"PowerButtons", "PButton1"},
    {"PowerButtons", "PButton2"}, {"PowerButtons", "PButton3"}, {"PowerButtons", "PButton4"},
    {"PowerButtons", "PButton5"}, {"PowerButtons", "PButton6"}, {"PowerButtons", "PButton7"},
    {"Position", "Left"},         {"Position", "Top"},          {"Position", "OnTop"},
};

[[noreturn]] void fail(const char* what, const QByteArray& detail = QByteArray())
{
    std::fprintf(stderr, "settings file property broken: %s\n%s\n", what,
                 detail.toPercentEncoding(" =[];").constData());
    std::abort();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("the saved file cannot be read");
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        fail("the input cannot be written");
}

// The lines of a file as the reader sees them: split at LF, one CR before the LF dropped.
// A last line with no LF keeps a CR at its end.
QList<QByteArray> linesOf(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    const QByteArray unended = lines.takeLast();
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    if (!unended.isEmpty())
        lines << unended;
    return lines;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A line that may be one of the program's own keys: its name (before "=", blanks dropped)
// is one of the 15. Which of such lines the program rewrites depends on sections and
// duplicates; they are left out of the comparison, every other line must stay.
bool mayBeOwnKey(const QByteArray& line)
{
    const qsizetype equals = line.indexOf('=');
    if (equals < 0)
        return false;
    const QByteArray name = line.left(equals).trimmed().toLower();
    for (const Key& key : kKeys)
        if (name == QByteArray(key.name).toLower())
            return true;
    return false;
}

// What a value written unchanged can be read back as: the reader drops blanks around a
// value and one pair of quotes around it, stops at a line end, and reads 2047 bytes at
// most; the writer ends a value at CR, LF or a zero byte. Other values come back as written.
bool carriedUnchanged(const QByteArray& value)
{
    if (value.size() > 2047 || value.contains('\r') || value.contains('\n') || value.contains('\0'))
        return false;
    if (!value.isEmpty() && (isBlank(value.front()) || isBlank(value.back())))
        return false;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return false;
    return true;
}

QList<QByteArray> writtenValues(const TRigSettings& settings, const WindowPlacement& placement)
{
    QList<QByteArray> values{settings.SetHeader, settings.GetHeader, settings.Terminator,
                             QByteArray::number(settings.StrLen), settings.SplitInverted ? "1" : "0"};
    for (int i = 1; i <= 7; ++i)
        values << settings.PwrButtons[std::size_t(i)];
    values << QByteArray::number(placement.left) << QByteArray::number(placement.top) << (placement.onTop ? "1" : "0");
    return values;
}

const QString& settingsPath()
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("RedIzerozi.ini"));
    if (!dir.isValid())
        fail("no temporary folder");
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString& path = settingsPath();
    writeFile(path, input);

    TRigSettings settings;
    WindowPlacement placement;
    try {
        loadSettings(path, settings, placement);
    } catch (const ConversionError&) {
        return 0;
    }
    saveSettings(path, settings, placement);
    const QByteArray saved = readFile(path);

    const QList<QByteArray> values = writtenValues(settings, placement);
    const ProfileFile reread(path);
    // No value read from a file holds a line feed: the default marks a missing key.
    const QByteArray missing = "\n";
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QByteArray back = reread.readString(kKeys[i].section, kKeys[i].name, missing);
        if (back == missing)
            fail("a key is missing after the save", kKeys[i].name);
        if (carriedUnchanged(values[i]) && back != values[i])
            fail("a key reads back other than written", QByteArray(kKeys[i].name) + '=' + values[i] + " / " + back);
    }

    const QList<QByteArray> before = linesOf(input);
    const QList<QByteArray> after = linesOf(saved);
    qsizetype at = 0;
    for (const QByteArray& line : before) {
        if (mayBeOwnKey(line))
            continue;
        while (at < after.size() && after[at] != line)
            ++at;
        if (at == after.size())
            fail("a line the program does not own was lost", line);
        ++at;
    }

    saveSettings(path, settings, placement);
    if (readFile(path) != saved)
        fail("a second save of the same settings changed the file", saved);
    return 0;
}
