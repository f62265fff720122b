/*
 * Sends custom CAT commands through rigctld's raw request and chooses a path by what each command
 * reads as: power queries go through sendQuery, power sets under a header already queried go
 * through sendSet with that query appended, and everything else goes through sendAsWritten. Every
 * path reports non-empty rig bytes through heard(). Replies are handed on through replied(),
 * except a reading refused against the learnt full power, a set the rig answered with nothing, and
 * a request with no rig reply. Before each power command, learnFullPower asks Hamlib for the full
 * power at the cache's transmit point. handOnReading then judges readings with it, until drop()
 * forgets it.
 */
#include "rigserver/power/CatCommands.h"

#include "platform/LogCategories.h"
#include "rigserver/power/PowerProblems.h"
#include "rigserver/power/PowerReading.h"
#include "rigserver/protocol/PrintableBytes.h"
#include "rigserver/protocol/RigctldCommand.h"
#include "rigserver/protocol/RigctldRequests.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {
// The longest reply rigctld's reply buffer holds.
constexpr int MaxReplyLength = 500;
// This many replies in a row not as expected make a warning.
constexpr int UnexpectedRepliesToWarn = 3;

// rigctld ends a reply at ';' or CR, or after a byte count: nothing else.
bool endsAtText(const QByteArray& replyEnd)
{
    // Only these two ends can stop rigctld's read; any other end string, such as ";\r", is read by
    // length instead.
    return replyEnd == ";" || replyEnd == "\r";
}

QString quoted(const QByteArray& bytes)
{
    return QLatin1Char('"') + QString::fromLatin1(printableBytes(bytes)) + QLatin1Char('"');
}

} // namespace

CatCommands::CatCommands(RigctldRequests& rigctld, const RigCache& cache, QObject* parent)
    : QObject(parent), m_rigctld(rigctld), m_cache(cache)
{
}

void CatCommands::send(const QByteArray& command, int replyLength, const QByteArray& replyEnd)
{
    // No value means the command is not a power command, and it goes out as written.
    const std::optional<RfPowerCommand> power = RfPowerCommand::tryRead(command, replyLength, replyEnd);
    if (power && power->isQuery()) {
        // The header is kept with its reply end, so a later set counts only when its end matches
        // the one the query was sent with.
        m_queryHeaders.insert({power->header, power->replyEnd});
        return sendQuery(command, replyLength, *power);
    }
    // A command that reads as a set under a header no query has had may be a query with too
    // short a reply length: it is sent as written, its answer read as before.
    const bool set = power && m_queryHeaders.contains({power->header, power->replyEnd});
    // The appended query must be able to end the read, so the end has to be text, and command plus
    // query must fit one raw request; otherwise the set goes out as written.
    if (set && endsAtText(replyEnd) && command.size() + power->query().size() <= RigctldCommands::MaxRawCommandBytes)
        return sendSet(command, *power);
    sendAsWritten(command, replyLength, replyEnd);
}

void CatCommands::sendAsWritten(const QByteArray& command, int replyLength, const QByteArray& replyEnd)
{
    // The read runs to the end text when there is one, or when no length is given; otherwise
    // rigctld reads exactly the byte count.
    const bool untilEnd = endsAtText(replyEnd) || replyLength <= 0;
    // The count is capped at rigctld's buffer, for example 800 becomes 500, and the reply shape is
    // then checked against 500.
    const int length = std::min(replyLength, MaxReplyLength);
    m_rigctld.send(RigctldCommands::sendRaw(command, untilEnd, length),
                   [this, command, replyEnd, length](const RigctldReply& reply) {
                       // With no rig reply, rigctld failed or the link went, and nothing is handed
                       // on or counted.
                       if (!reply.hasRigReply)
                           return;
                       heard(reply.rigReply);
                       checkReplyShape(reply.rigReply, length, replyEnd);
                       emit replied(command, reply.rigReply);
                   });
}

void CatCommands::sendQuery(const QByteArray& command, int replyLength, const RfPowerCommand& query)
{
    // Called first, so its Hamlib request is queued ahead of the query.
    learnFullPower();
    // Unlike sendAsWritten, a zero or negative length does not switch to reading until the end
    // here.
    const bool untilEnd = endsAtText(query.replyEnd);
    const int length = std::min(replyLength, MaxReplyLength);
    m_rigctld.send(RigctldCommands::sendRaw(command, untilEnd, length),
                   [this, command, query, length](const RigctldReply& reply) {
                       if (!reply.hasRigReply)
                           return;
                       heard(reply.rigReply);
                       checkReplyShape(reply.rigReply, length, query.replyEnd);
                       handOnReading(command, reply.rigReply, query);
                   });
}

void CatCommands::sendSet(const QByteArray& command, const RfPowerCommand& set)
{
    learnFullPower();
    const QByteArray query = set.query();
    m_rigctld.send(
        RigctldCommands::sendRaw(command + query, true, 0), [this, command, query, set](const RigctldReply& reply) {
            if (!reply.hasRigReply)
                return;
            if (reply.rigReply.isEmpty()) {
                // Not even the query was answered: the rig is silent, and the poll says so.
                qCWarning(lcPower).noquote() << "The rig answered nothing to the power setting" << quoted(command);
                return;
            }
            heard(reply.rigReply);
            // Only a reading under the set's header confirms the set; it is handed on as the
            // answer to the query, not to the set.
            if (PowerReading::watts(reply.rigReply, set.header, set.replyEnd)) {
                handOnReading(query, reply.rigReply, set);
                return;
            }
            // The unexpected answer still reaches the panel, keyed to the set command.
            PowerProblems::setNotTaken(command, QStringLiteral("it answered %1").arg(quoted(reply.rigReply)));
            emit replied(command, reply.rigReply);
        });
}

void CatCommands::handOnReading(const QByteArray& query, const QByteArray& answer, const RfPowerCommand& power)
{
    const std::optional<qint64> watts = PowerReading::watts(answer, power.header, power.replyEnd);
    if (!watts) {
        emit replied(query, answer); // no reading ("?;"): the panel asks again
        return;
    }
    const QString refusal = PowerReading::refusal(*watts, m_fullPowerW);
    if (!refusal.isEmpty()) {
        PowerProblems::readingRefused(QStringLiteral("The rig's answer %1 to the power query %2 says %3 W, %4: it is "
                                                     "not shown")
                                          .arg(quoted(answer), quoted(query))
                                          .arg(*watts)
                                          .arg(refusal));
        return;
    }
    PowerProblems::readingTaken();
    emit replied(query, answer);
}

void CatCommands::learnFullPower()
{
    const TransmitPoint point = TransmitPoint::of(m_cache);
    // An unchanged frequency and mode cost no request; any change asks again.
    if (m_fullPowerAt == point)
        return;
    m_fullPowerAt = point;
    // Cleared before asking, so readings checked while the answer is pending are judged with the
    // full power unknown.
    m_fullPowerW.reset();
    // Sent before the power command, so its answer is in before the rig's.
    m_rigctld.send(RigctldCommands::power2mW(1.0, point.freqHz, point.mode), [this, point](const RigctldReply& reply) {
        // The point moved, or drop() ran, since this was asked: the answer belongs to another
        // point.
        if (m_fullPowerAt != point)
            return;
        bool ok = false;
        const double milliwatts = reply.ok() ? reply.value("Power mW").trimmed().toDouble(&ok) : 0.0;
        // Only 1 W up to just under 1,000,000 W is taken, rounded: 100000 mW gives 100 W, while
        // 999 mW leaves it unknown.
        if (ok && std::isfinite(milliwatts) && milliwatts >= 1000.0 && milliwatts < 1e9)
            m_fullPowerW = int(std::lround(milliwatts / 1000.0));
        qCDebug(lcPower) << "Full power at" << point.freqHz << "Hz in" << point.mode << ":"
                         << (m_fullPowerW ? QString::number(*m_fullPowerW) + QStringLiteral(" W")
                                          : QStringLiteral("unknown"));
    });
}

void CatCommands::drop()
{
    // The next power command asks for the full power again; the query headers learnt so far are
    // kept.
    m_fullPowerAt.reset();
    m_fullPowerW.reset();
}

void CatCommands::heard(const QByteArray& answer)
{
    // An empty answer does not count as the rig answering.
    if (!answer.isEmpty())
        emit rigAnswered();
}

void CatCommands::checkReplyShape(const QByteArray& reply, int replyLength, const QByteArray& replyEnd)
{
    // With an end given only the end is checked; without one, the length is checked unless it is 0
    // or less. For example, no end, length 10 and 9 bytes is unexpected.
    const bool expected =
        !replyEnd.isEmpty() ? reply.endsWith(replyEnd) : replyLength <= 0 || reply.size() == replyLength;
    if (expected) {
        m_unexpectedReplies = 0;
        return;
    }
    // It warns only at exactly the third, so a longer run warns once until an expected reply
    // resets the count.
    if (++m_unexpectedReplies != UnexpectedRepliesToWarn)
        return;
    const QString expectation = !replyEnd.isEmpty() ? QStringLiteral("to end with %1").arg(quoted(replyEnd))
                                                    : QStringLiteral("to be %1 bytes long").arg(replyLength);
    qWarning().noquote() << QStringLiteral("The rig's replies to the power commands keep not being as the settings "
                                           "expect them (%1): the last was %2. They are handed on as they came; "
                                           "check the end string and reply length in the settings.")
                                .arg(expectation, quoted(reply));
}
