#include "rigserver/power/CustomCommands.h"

#include "platform/LogCategories.h"
#include "riglink/RigError.h"
#include "rigserver/protocol/PrintableBytes.h"
#include "rigserver/protocol/RigctldRequests.h"

#include <algorithm>
#include <utility>

namespace {

void logDropped(const QByteArray& command, const QString& why)
{
    qCWarning(lcRigctld).noquote() << "Command" << QString::fromLatin1(command.toPercentEncoding(" ;:=+-*#$"))
                                   << "not sent:" << why;
}

// Printable ASCII with CR or LF, as Kenwood-style CAT is.
bool isText(const QByteArray& command)
{
    return std::all_of(command.cbegin(), command.cend(),
                       [](char c) { return (c >= 0x20 && c < 0x7F) || c == '\r' || c == '\n'; });
}

} // namespace

CustomCommands::CustomCommands(RigctldRequests& rigctld, const RigCache& cache, QObject* parent)
    : QObject(parent), m_rigctld(rigctld), m_cat(rigctld, cache), m_hamlibPower(rigctld, cache)
{
    connect(&m_cat, &CatCommands::replied, this, &CustomCommands::replied);
    connect(&m_cat, &CatCommands::rigAnswered, this, &CustomCommands::rigAnswered);
    connect(&m_hamlibPower, &HamlibPower::replied, this, &CustomCommands::replied);
    connect(&m_hamlibPower, &HamlibPower::rigAnswered, this, &CustomCommands::rigAnswered);
}

void CustomCommands::setPowerCommands(RigServerConfig::PowerCommands power, int fullPowerW)
{
    m_power = power;
    m_hamlibPower.setFullPowerW(fullPowerW);
}

void CustomCommands::check(const QByteArray& command, int replyLength, const QByteArray& replyEnd)
{
    if (m_power == RigServerConfig::PowerCommands::Hamlib) {
        m_powerReader.read(command, replyLength, replyEnd);
        return;
    }
    if (!m_binaryCat.isEmpty() && isText(command))
        throw RigError("The command \"" + printableBytes(command).toStdString() + "\" is text, and the rig speaks "
                       + m_binaryCat.toStdString()
                       + ": it is not sent. Power commands reach such a rig only through Hamlib's RF power "
                         "level (\"Rig server settings\", \"Power commands\").");
}

void CustomCommands::send(const QByteArray& command, int replyLength, const QByteArray& replyEnd)
{
    if (m_power == RigServerConfig::PowerCommands::Hamlib)
        m_hamlibPower.send(command, RfPowerCommand::read(command, replyLength, replyEnd));
    else
        m_cat.send(command, replyLength, replyEnd);
}

void CustomCommands::hold(const QByteArray& command, int replyLength, const QByteArray& replyEnd, qint64 untilMs)
{
    m_held.append({command, replyLength, replyEnd, untilMs});
}

void CustomCommands::linkLost()
{
    m_hamlibPower.drop();
    m_cat.drop();
}

void CustomCommands::linkReady()
{
    const QList<Held> held = std::exchange(m_held, {});
    const qint64 now = m_rigctld.nowMs();
    for (const Held& command : held) {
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
