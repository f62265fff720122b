/*
 * Parses the watts in a power reading and judges whether a reading, or a Hamlib level, can be the
 * rig's power. Both refusal checks return an empty text for a usable value, so callers test it
 * with isEmpty().
 */
#include "rigserver/power/PowerReading.h"

#include <algorithm>
#include <limits>

namespace PowerReading {

std::optional<qint64> watts(const QByteArray& answer, const QByteArray& header, const QByteArray& replyEnd)
{
    // An empty header would match any answer, so here it matches none.
    if (header.isEmpty() || !answer.startsWith(header))
        return std::nullopt;
    QByteArray digits = answer.mid(header.size());
    // The reply end is optional: with header "EX048" and end ";", both "EX048040;" and "EX048040"
    // give 40.
    if (!replyEnd.isEmpty() && digits.endsWith(replyEnd))
        digits.chop(replyEnd.size());
    if (digits.isEmpty() || !std::all_of(digits.cbegin(), digits.cend(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Leading zeros are stripped so that the length check below counts only significant digits;
    // "000" becomes "0".
    while (digits.size() > 1 && digits.startsWith('0'))
        digits.remove(0, 1);
    // More digits than a 64-bit number holds are more than any rig's power all the same.
    return digits.size() <= 18 ? digits.toLongLong() : std::numeric_limits<qint64>::max();
}

QString refusal(qint64 watts, std::optional<int> fullPowerW)
{
    // The full-power check comes first, so a 1200 W reading on a rig with 100 W full power names
    // the 100 W limit.
    if (fullPowerW && watts > *fullPowerW)
        return QStringLiteral("more than the rig's full power of %1 W").arg(*fullPowerW);
    if (watts > FieldMaxW)
        return QStringLiteral("more than the three digits of a reading hold (%1 W)").arg(FieldMaxW);
    return {};
}

QString levelRefusal(double level)
{
    if (level >= 0.0 && level <= 1.0)
        return {};
    return QStringLiteral("outside its range of 0 to 1");
}

} // namespace PowerReading
