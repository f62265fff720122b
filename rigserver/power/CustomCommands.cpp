/*
 * Carries custom commands to the rig in one of two ways, as the settings choose. They go raw
 * through rigctld, or, with Hamlib power commands, to HamlibPower. HamlibPower's answers leave
 * through this object's replied(), as a rig's reply would. Commands given before the link is ready
 * are held with a deadline. linkReady() replays them in order, dropping those past it, and
 * dropHeld() discards them with a logged reason.
 */
#include "rigserver/power/CustomCommands.h"

#include "platform/LogCategories.h"
#include "riglink/RigError.h"
#include "rigserver/protocol/PrintableBytes.h"
#include "rigserver/protocol/RigctldCommand.h"
#include "rigserver/protocol/RigctldRequests.h"

#include <algorithm>
#include <utility>

#include <QDebug>

namespace {
// The longest reply rigctld's reply buffer holds.
constexpr int MaxReplyLength = 500;

void logDropped(const QByteArray& command, const QString& why)
{
    // Percent-encoding leaves the listed characters readable and escapes the rest, so control
    // bytes in a command show in the log.
    qCWarning(lcRigctld).noquote() << "Command" << QString::fromLatin1(command.toPercentEncoding(" ;:=+-*#$"))
                                   << "not sent:" << why;
}

// This many replies in a row not as expected make a warning.
constexpr int UnexpectedRepliesToWarn = 3;

} // namespace

CustomCommands::CustomCommands(RigctldRequests& rigctld, const RigCache& cache, QObject* parent)
    : QObject(parent), m_rigctld(rigctld), m_hamlibPower(rigctld, cache)
{
    // One replied() signal serves both ways of carrying a command.
    connect(&m_hamlibPower, &HamlibPower::replied, this, &CustomCommands::replied);
}

void CustomCommands::setPowerCommands(RigServerConfig::PowerCommands power, int fullPowerW)
{
    m_power = power;
    // The configured full power is what HamlibPower falls back on when Hamlib cannot convert.
    m_hamlibPower.setFullPowerW(fullPowerW);
}

void CustomCommands::check(const QByteArray& command, int replyLength, const QByteArray& replyEnd)
{
    // Only Hamlib mode restricts commands; under CAT every command passes, and the reader raises
    // RigError for one it cannot carry.
    if (m_power == RigServerConfig::PowerCommands::Hamlib)
        m_powerReader.read(command, replyLength, replyEnd);
}

void CustomCommands::send(const QByteArray& command, int replyLength, const QByteArray& replyEnd)
{
    if (m_power == RigServerConfig::PowerCommands::Hamlib)
        m_hamlibPower.send(command, RfPowerCommand::read(command, replyLength, replyEnd));
    else
        sendRaw(command, replyLength, replyEnd);
}

void CustomCommands::sendRaw(const QByteArray& command, int replyLength, const QByteArray& replyEnd)
{
    // rigctld ends a reply at ';' (or CR) or after a byte count: nothing else.
    const bool untilSemicolon = replyEnd == ";" || replyEnd == "\r" || replyLength <= 0;
    // The cap keeps the byte count within rigctld's reply buffer, and the shape check measures
    // against the capped length.
    const int length = std::min(replyLength, MaxReplyLength);
    m_rigctld.send(RigctldCommands::sendRaw(command, untilSemicolon, length),
                   [this, command, replyEnd, length](const RigctldReply& reply) {
                       if (!reply.hasRigReply)
                           return;
                       checkReplyShape(reply.rigReply, length, replyEnd);
                       emit replied(command, reply.rigReply);
                   });
}

void CustomCommands::checkReplyShape(const QByteArray& reply, int replyLength, const QByteArray& replyEnd)
{
    const bool expected =
        !replyEnd.isEmpty() ? reply.endsWith(replyEnd) : replyLength <= 0 || reply.size() == replyLength;
    if (expected) {
        m_unexpectedReplies = 0;
        return;
    }
    // It warns only at the third unexpected reply in a row; an expected reply resets the count.
    if (++m_unexpectedReplies != UnexpectedRepliesToWarn)
        return;
    const QString expectation =
        !replyEnd.isEmpty() ? QStringLiteral("to end with \"%1\"").arg(QString::fromLatin1(printableBytes(replyEnd)))
                            : QStringLiteral("to be %1 bytes long").arg(replyLength);
    qWarning().noquote() << QStringLiteral("The rig's replies to the power commands keep not being as the settings "
                                           "expect them (%1): the last was \"%2\". They are handed on as they came; "
                                           "check the end string and reply length in the settings.")
                                .arg(expectation, QString::fromLatin1(printableBytes(reply)));
}

void CustomCommands::hold(const QByteArray& command, int replyLength, const QByteArray& replyEnd, qint64 untilMs)
{
    m_held.append({command, replyLength, replyEnd, untilMs});
}

void CustomCommands::linkLost()
{
    m_hamlibPower.drop();
}

void CustomCommands::linkReady()
{
    // Taken out before sending, so a second linkReady() sends nothing again and hold() starts a
    // fresh list.
    const QList<Held> held = std::exchange(m_held, {});
    const qint64 now = m_rigctld.nowMs();
    for (const Held& command : held) {
        // A command exactly at its deadline still goes out: untilMs 5000 with now 5000 is sent.
        if (now > command.untilMs) {
            logDropped(command.command, QStringLiteral("the rig did not come online in time"));
            continue;
        }
        // Each was checked when it was held, under the settings still in force (new settings
        // drop what is held); nothing may leave this slot all the same.
        try {
            send(command.command, command.replyLength, command.replyEnd);
        } catch (const RigError& error) {
            logDropped(command.command, QString::fromUtf8(error.what()));
        }
    }
}

void CustomCommands::dropHeld(const QString& why)
{
    for (const Held& command : std::exchange(m_held, {}))
        logDropped(command.command, why);
}
