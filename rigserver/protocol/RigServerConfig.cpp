/*
 * Holds the rig server's settings, derives rigctld's arguments and listen address from them, loads
 * them from an INI file with each value range-checked, and saves them back. load collects every
 * refused value into one message and then returns the default settings, so a single bad entry
 * discards the others as well. A file that does not exist gives the defaults with no problem
 * reported.
 */
#include "rigserver/protocol/RigServerConfig.h"

#include "platform/ConfigHome.h"
#include "platform/RegularFile.h"

#include <QDir>

#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

bool RigServerConfig::hostIsLocal() const
{
    const QString h = host.trimmed();
    // Loopback is judged from the text alone: "localhost" in any case, a "127." prefix, or "::1".
    return h.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 || h.startsWith(QStringLiteral("127."))
           || h == QStringLiteral("::1");
}

QString RigServerConfig::loopbackAddress() const
{
    const QString h = host.trimmed();
    return h.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ? QStringLiteral("127.0.0.1") : h;
}

int RigServerConfig::rigctldCacheTimeoutMs() const
{
    constexpr int HamlibDefaultCacheTimeoutMs = 500;
    // The cache time is half the poll interval, at most 500 ms. With a 400 ms poll, values are
    // cached for 200 ms, so a value cached in one poll has expired by the next.
    return std::min(HamlibDefaultCacheTimeoutMs, pollIntervalMs / 2);
}

QStringList RigServerConfig::rigctldArguments(const QString& devicePath) const
{
    QStringList arguments{QStringLiteral("-m"), QString::number(rigModel)};
    // An empty device path or a speed of 0 leaves the option out altogether.
    if (!devicePath.isEmpty())
        arguments << QStringLiteral("-r") << devicePath;
    if (speed > 0)
        arguments << QStringLiteral("-s") << QString::number(speed);
    arguments << QStringLiteral("-T") << loopbackAddress() << QStringLiteral("-t") << QString::number(port)
              << QStringLiteral("-C") << QStringLiteral("cache_timeout=%1").arg(rigctldCacheTimeoutMs())
              << QStringLiteral("-vv");
    arguments << QStringLiteral("-C") << QStringLiteral("timeout=%1,retry=%2").arg(RigReplyTimeoutMs).arg(RigRetries);
    return arguments;
}

QString RigServerConfig::defaultPath()
{
    return configHome() + QStringLiteral("/kestrune/rigserver.ini");
}

RigServerConfig RigServerConfig::load(const QString& path, QString* problem)
{
    RigServerConfig config;
    QStringList refused;
    // Every return goes through finish. It fills problem when asked and replaces the config with
    // defaults on any failure, so callers never get partly read settings.
    const auto finish = [&](QString why) {
        if (problem)
            *problem =
                why.isEmpty() ? QString() : why + QStringLiteral(" The rig stays offline until that is corrected.");
        return why.isEmpty() ? config : RigServerConfig();
    };
    const RegularFile::Contents contents = RegularFile::read(path);
    // A problem from RegularFile is reported. A file that does not exist is not an error and
    // yields the defaults.
    if (!contents.problem.isEmpty())
        return finish(QStringLiteral("The rig server settings are not read: %1.").arg(contents.problem));
    if (!contents.exists)
        return finish(QString());

    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError)
        return finish(QStringLiteral("The rig server settings in %1 are not in INI form.").arg(path));
    // "[rigctld] port=0"; QSettings reads a value holding commas as a list.
    const auto shown = [&file](const QString& key) {
        const QVariant value = file.value(key);
        const QString text =
            value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(',')) : value.toString();
        const qsizetype slash = key.indexOf(QLatin1Char('/'));
        return QStringLiteral("[%1] %2=%3").arg(key.left(slash), key.mid(slash + 1), text);
    };
    const auto readInt = [&](const char* key, int& value, int low, int high) {
        const QString name = QLatin1String(key);
        // An absent key keeps its default silently; only a value that is present but malformed or
        // out of range is refused.
        if (!file.contains(name))
            return;
        bool ok = false;
        // For example, a rig/speed of "9600" is taken, while "fast" or -1 is refused.
        const int read = file.value(name).toString().trimmed().toInt(&ok);
        if (ok && read >= low && read <= high)
            value = read;
        else
            refused << QStringLiteral("%1 (a whole number from %2 to %3)").arg(shown(name)).arg(low).arg(high);
    };
    const auto readWord = [&](const char* key, const QStringList& words, int& index) {
        const QString name = QLatin1String(key);
        if (!file.contains(name))
            return;
        const QString text = file.value(name).toString().trimmed();
        for (int i = 0; i < words.size(); ++i) {
            // Words match case-insensitively, and index becomes the position of the matching word
            // in the list.
            if (text.compare(words.at(i), Qt::CaseInsensitive) == 0) {
                index = i;
                return;
            }
        }
        refused << QStringLiteral("%1 (%2)").arg(shown(name), words.join(QStringLiteral(" or ")));
    };

    readInt("rig/model", config.rigModel, 1, MaxRigModel);
    config.device = file.value(QStringLiteral("rig/device"), config.device).toString();
    readInt("rig/speed", config.speed, 0, MaxSpeed);
    // A blank host falls back to the default host rather than being refused.
    config.host = file.value(QStringLiteral("rigctld/host"), config.host).toString().trimmed();
    if (config.host.isEmpty())
        config.host = RigServerConfig().host;
    readInt("rigctld/port", config.port, 1, 65535);
    // start is an index into true/false/1/0, so 0 ("true") and 2 ("1") mean start rigctld. The
    // default is turned into index 0 or 1 first, so an absent key keeps it.
    int start = config.startRigctld ? 0 : 1;
    readWord("rigctld/start",
             {QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("1"), QStringLiteral("0")}, start);
    config.startRigctld = start == 0 || start == 2;
    readInt("poll/intervalMs", config.pollIntervalMs, MinPollIntervalMs, MaxPollIntervalMs);
    int power = 0;
    // Index 1 ("hamlib") selects Hamlib; "cat" or an absent key selects CAT.
    readWord("rig/power", {QStringLiteral("cat"), QStringLiteral("hamlib")}, power);
    config.power = power == 1 ? PowerCommands::Hamlib : PowerCommands::Cat;
    readInt("rig/fullPowerW", config.fullPowerW, 1, MaxFullPowerW);
    if (refused.isEmpty())
        return finish(QString());
    return finish(QStringLiteral("The rig server settings in %1 are refused: %2.")
                      .arg(QDir::toNativeSeparators(path), refused.join(QStringLiteral("; "))));
}

bool RigServerConfig::save(const QString& path) const
{
    // Written only over a regular file: a named pipe or a device would hold the program, and
    // a file that could not be read is not replaced.
    if (!RegularFile::read(path).problem.isEmpty())
        return false;
    QSettings file(path, QSettings::IniFormat);
    file.setValue(QStringLiteral("rig/model"), rigModel);
    file.setValue(QStringLiteral("rig/device"), device);
    file.setValue(QStringLiteral("rig/speed"), speed);
    file.setValue(QStringLiteral("rig/power"),
                  power == PowerCommands::Hamlib ? QStringLiteral("hamlib") : QStringLiteral("cat"));
    file.setValue(QStringLiteral("rig/fullPowerW"), fullPowerW);
    file.setValue(QStringLiteral("rigctld/host"), host);
    file.setValue(QStringLiteral("rigctld/port"), port);
    file.setValue(QStringLiteral("rigctld/start"), startRigctld);
    file.setValue(QStringLiteral("poll/intervalMs"), pollIntervalMs);
    // sync writes the file now, so status shows whether the write worked.
    file.sync();
    return file.status() == QSettings::NoError;
}
