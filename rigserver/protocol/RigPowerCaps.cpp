/*
 * Reads a Hamlib capabilities dump line by line, noting whether RF power is in the get and set
 * level lists and whether power2mW is available. Text without a dump's model lines gives all-false
 * caps.
 */
#include "rigserver/protocol/RigPowerCaps.h"

#include <QList>

namespace {

// "Get level: PREAMP(10..20/10) RFPOWER(0.05..1/0.01) ...": whether the level is listed (not
// merely a level whose name starts the same, such as RFPOWER_METER).
bool listsRfPower(const QByteArray& levels)
{
    for (const QByteArray& entry : levels.simplified().split(' ')) {
        if (entry == "RFPOWER" || entry.startsWith("RFPOWER("))
            return true;
    }
    return false;
}

// When the line starts with key, value receives the rest of the line, trimmed.
bool says(const QByteArray& line, const QByteArray& key, QByteArray& value)
{
    if (!line.startsWith(key))
        return false;
    value = line.mid(key.size()).trimmed();
    return true;
}

} // namespace

RigPowerCaps RigPowerCaps::fromDumpCaps(const QByteArray& text)
{
    RigPowerCaps caps;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        QByteArray value;
        // A later line of the same kind overrides an earlier one.
        if (line.startsWith("Caps dump for model:") || line.startsWith("Model name:"))
            caps.known = true;
        else if (says(line, "Get level:", value))
            caps.readsLevel = listsRfPower(value);
        else if (says(line, "Set level:", value))
            caps.setsLevel = listsRfPower(value);
        else if (says(line, "Can get power2mW:", value))
            caps.convertsToWatts = value == "Y";
    }
    // Returning default caps keeps flags found in text that is not a dump from being used.
    if (!caps.known)
        return {};
    return caps;
}
