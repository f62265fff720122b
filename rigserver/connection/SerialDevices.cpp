/*
 * Lists candidate serial device paths: first the entries of serial/by-id, then those matching
 * ttyUSB*, ttyACM* and ttyS* in that order. Each group is sorted by naturalKey, which compares the
 * text before a trailing number and then the number itself.
 */
#include "rigserver/connection/SerialDevices.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace {

// "ttyUSB10" → ("ttyUSB", 10): names compare by their text, then by the number they end in.
std::pair<QString, qlonglong> naturalKey(const QString& name)
{
    // The lazy prefix lets \d+ take every trailing digit, so "ttyS12" becomes ("ttyS", 12), and a
    // name with no trailing digit keys as (name, -1), ahead of numbered names with the same text.
    static const QRegularExpression trailingNumber(QStringLiteral("^(.*?)(\\d+)$"));
    const QRegularExpressionMatch match = trailingNumber.match(name);
    if (!match.hasMatch())
        return {name, -1};
    return {match.captured(1), match.captured(2).toLongLong()};
}

QStringList sorted(QStringList names)
{
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return naturalKey(a) < naturalKey(b); });
    return names;
}

} // namespace

QStringList listSerialDevices(const QString& devRoot)
{
    QStringList devices;
    const QDir byId(devRoot + QStringLiteral("/serial/by-id"));
    // System is included so device nodes and links are listed, and a missing by-id directory
    // simply adds nothing.
    for (const QString& name : sorted(byId.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)))
        devices.append(byId.filePath(name));
    const QDir dev(devRoot);
    for (const char* pattern : {"ttyUSB*", "ttyACM*", "ttyS*"}) {
        const QStringList names = dev.entryList({QLatin1String(pattern)}, QDir::System | QDir::Files);
        for (const QString& name : sorted(names))
            devices.append(dev.filePath(name));
    }
    return devices;
}
