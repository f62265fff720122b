/*
 * Reads and writes the rig server's INI settings and builds rigctld's command line from them.
 * load() starts from a default-built config and overrides each key only when the file holds a
 * usable value. Integers are clamped to their ranges, and an empty host falls back to the default.
 */
#include "rigserver/RigServerConfig.h"

#include "platform/ConfigHome.h"

#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

bool RigServerConfig::hostIsLocal() const
{
    const QString h = host.trimmed();
    return h.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 || h.startsWith(QStringLiteral("127."))
           || h == QStringLiteral("::1");
}

QString RigServerConfig::loopbackAddress() const
{
    const QString h = host.trimmed();
    // Only "localhost" is replaced; any other text passes through unchanged, including names that
    // are not local.
    return h.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ? QStringLiteral("127.0.0.1") : h;
}

int RigServerConfig::rigctldCacheTimeoutMs() const
{
    constexpr int HamlibDefaultCacheTimeoutMs = 500;
    // Half the poll interval, capped at 500 ms. Example: a 200 ms poll gives 100; a 2000 ms poll
    // gives 500.
    return std::min(HamlibDefaultCacheTimeoutMs, pollIntervalMs / 2);
}

QStringList RigServerConfig::rigctldArguments(const QString& devicePath) const
{
    QStringList arguments{QStringLiteral("-m"), QString::number(rigModel)};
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

RigServerConfig RigServerConfig::load(const QString& path)
{
    RigServerConfig config;
    QSettings file(path, QSettings::IniFormat);
    // A value that is not an integer keeps the fallback, and an out-of-range one is clamped.
    // Example: rigctld/port=70000 loads as 65535, and "abc" keeps 4532.
    const auto readInt = [&file](const char* key, int fallback, int low, int high) {
        bool ok = false;
        const int value = file.value(QLatin1String(key)).toInt(&ok);
        return ok ? std::clamp(value, low, high) : fallback;
    };
    config.rigModel = readInt("rig/model", config.rigModel, 1, 999999);
    config.device = file.value(QStringLiteral("rig/device"), config.device).toString();
    config.speed = readInt("rig/speed", config.speed, 0, 10000000);
    config.host = file.value(QStringLiteral("rigctld/host"), config.host).toString().trimmed();
    // A host of blanks or an empty value resets to the default loopback address.
    if (config.host.isEmpty())
        config.host = RigServerConfig().host;
    config.port = readInt("rigctld/port", config.port, 1, 65535);
    config.startRigctld = file.value(QStringLiteral("rigctld/start"), config.startRigctld).toBool();
    config.pollIntervalMs = readInt("poll/intervalMs", config.pollIntervalMs, MinPollIntervalMs, MaxPollIntervalMs);
    // Only "hamlib", in any case, changes the power setting; any other text, "cat" included, keeps
    // the default.
    const QString power = file.value(QStringLiteral("rig/power")).toString().trimmed();
    if (power.compare(QStringLiteral("hamlib"), Qt::CaseInsensitive) == 0)
        config.power = PowerCommands::Hamlib;
    config.fullPowerW = readInt("rig/fullPowerW", config.fullPowerW, 1, MaxFullPowerW);
    return config;
}

bool RigServerConfig::save(const QString& path) const
{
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
    // sync() writes the file now, so status() reports a failed write.
    file.sync();
    return file.status() == QSettings::NoError;
}
