/*
 * Answers the commands every text-CAT rig shares and passes the rest to the rig's own answer().
 * handle cuts each command into a two-letter name and the parameters before the ';'; an empty
 * reply means nothing is sent.
 */
#include "TextDialect.h"

#include <algorithm>

const QByteArray TextDialect::unknownReply = QByteArrayLiteral("?;");

TextDialect::TextDialect(SimulatedRig& rig, Quirks quirks, QByteArray identity, QByteArray autoInfoLevels)
    : RigDialect(rig), m_quirks(quirks), m_identity(std::move(identity)), m_autoInfoLevels(std::move(autoInfoLevels))
{
}

bool TextDialect::allDigits(const QByteArray& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

QByteArray TextDialect::zeroPadded(qint64 value, int width)
{
    return QByteArray::number(value).rightJustified(width, '0');
}

QByteArray TextDialect::handle(const QByteArray& command)
{
    // A lone ";" is ignored without an answer; anything shorter than three bytes or not ending in
    // ';' gets "?;".
    if (!command.endsWith(';') || command.size() < 3)
        return command == ";" ? QByteArray() : unknownReply;

    const QByteArray name = command.left(2);
    // E.g. "PC050;" gives name "PC" and params "050"; "FA;" gives empty params.
    const QByteArray params = command.mid(2, command.size() - 3);
    if (name == "ID")
        return params.isEmpty() ? m_identity : unknownReply;
    if (name == "PS") {
        // Power is always on; switching it off is not simulated.
        if (params.isEmpty())
            return QByteArrayLiteral("PS1;");
        return params == "1" ? QByteArray() : unknownReply;
    }
    if (name == "AI")
        return answerAutoInfo(params);
    return answer(name, params);
}

QByteArray TextDialect::answerAutoInfo(const QByteArray& params)
{
    if (params.isEmpty())
        return "AI" + QByteArray(1, m_autoInfo) + ";";
    // Only a single digit from the rig's list is kept, e.g. "AI2;" on a rig with "0123".
    if (params.size() != 1 || !m_autoInfoLevels.contains(params[0]))
        return unknownReply;
    m_autoInfo = params[0];
    return {};
}

QByteArray TextDialect::answerOutputPower(const QByteArray& params, PowerRange range)
{
    if (params.isEmpty())
        return "PC" + zeroPadded(m_rig.power(), 3) + ";";
    if (params.size() != 3 || !allDigits(params))
        return unknownReply;
    const int watts = params.toInt();
    // Any three digits fit setPower's range of 0-999, so every value is stored.
    if (has(Quirk::UnclampedPower)) {
        m_rig.setPower(watts);
        return {};
    }
    const bool outside = watts < range.minWatts || watts > range.maxWatts;
    if (outside && range.outOfRange == OutOfRange::Refuse)
        return unknownReply;
    // E.g. with a range of 5-100, "PC150;" stores 100 and "PC002;" stores 5.
    m_rig.setPower(std::clamp(watts, range.minWatts, range.maxWatts));
    return {};
}
