/*
 * Carries the panel's power commands through Hamlib's RF power level, one request at a time.
 * send() queues a command and startNext() runs the front one. The last callback of each request
 * calls finish(), which clears m_busy and starts the next. Queries read the level and convert it
 * to watts at the cached transmit frequency and mode, and sets convert watts to a level. drop()
 * empties the queue and bumps m_generation, so callbacks of requests already in flight return
 * without acting. Where Hamlib cannot convert, the configured full power stands in.
 */
#include "rigserver/power/HamlibPower.h"

#include "rigserver/protocol/RigCache.h"
#include "rigserver/protocol/RigStateMapping.h"
#include "rigserver/protocol/RigctldCommand.h"
#include "rigserver/protocol/RigctldDiagnosis.h"
#include "rigserver/protocol/RigctldRequests.h"

#include "platform/LogCategories.h"

#include <algorithm>
#include <cmath>

namespace {

bool parseNumber(const QByteArray& text, double& value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    // Non-numbers, infinities, NaN and negative values all fail.
    return ok && std::isfinite(value) && value >= 0;
}

QString describeFailure(const RigctldReply& reply)
{
    if (!reply.answered)
        return QStringLiteral("rigctld gave no answer");
    const QString reason = RigctldDiagnosis::fromResultCode(reply.result);
    // An unknown result code is shown as its raw number.
    return reason.isEmpty() ? QStringLiteral("rigctld answered RPRT %1").arg(reply.result) : reason;
}

} // namespace

HamlibPower::HamlibPower(RigctldRequests& rigctld, const RigCache& cache, QObject* parent)
    : QObject(parent), m_rigctld(rigctld), m_cache(cache)
{
}

void HamlibPower::send(const QByteArray& command, const RfPowerCommand& power)
{
    m_queue.push_back({command, power});
    // While a request is running the command only waits; finish() picks it up.
    if (!m_busy)
        startNext();
}

void HamlibPower::startNext()
{
    if (m_queue.empty())
        return;
    // drop() discards this command with the rest of the queue and logs each one.
    if (!m_rigctld.ready())
        return drop(); // a request sent now would never be answered
    m_busy = true;
    const Request request = m_queue.front();
    m_queue.pop_front();
    if (request.power.isQuery())
        query(request);
    else
        set(request);
}

void HamlibPower::finish()
{
    m_busy = false;
    startNext();
}

void HamlibPower::drop()
{
    for (const Request& request : m_queue)
        qCWarning(lcPower).noquote() << "Power command" << QString::fromLatin1(request.command)
                                     << "not sent: the connection to rigctld was lost";
    m_queue.clear();
    m_busy = false;
    // Callbacks still pending carry the old generation and return without acting or calling
    // finish().
    ++m_generation;
}

void HamlibPower::warnOnce(const QString& problem)
{
    // Only a repeat of the last warning is held back, so two problems that alternate are both
    // logged each time.
    if (problem == m_lastWarning)
        return;
    m_lastWarning = problem;
    qCWarning(lcPower).noquote() << problem;
}

qint64 HamlibPower::transmitFreqHz() const
{
    const RigReading rig = m_cache.view();
    // With tx unknown the receiving VFO stands in; any VFO other than B reads VFO A's frequency.
    const Vfo tx = rig.tx != Vfo::Unknown ? rig.tx : rig.rx;
    return tx == Vfo::B ? rig.freqBHz : rig.freqAHz;
}

QByteArray HamlibPower::modeName() const
{
    const QByteArray name = RigStateMapping::modeName(m_cache.view().rigMode);
    // An unmapped mode is sent as "NONE".
    return name.isEmpty() ? QByteArray("NONE") : name;
}

void HamlibPower::query(const Request& request)
{
    const quint64 generation = m_generation;
    m_rigctld.send(
        RigctldCommands::getRfPower(m_rigctld.vfoMode()), [this, generation, request](const RigctldReply& reply) {
            if (generation != m_generation)
                return;
            double level = 0;
            if (!reply.ok() || reply.fields.isEmpty() || !parseNumber(reply.fields.first(), level)) {
                warnOnce(QStringLiteral("Hamlib cannot read the rig's RF power level: %1").arg(describeFailure(reply)));
                return finish();
            }
            m_rigctld.send(RigctldCommands::power2mW(level, transmitFreqHz(), modeName()),
                           [this, generation, request, level](const RigctldReply& reply) {
                               if (generation != m_generation)
                                   return;
                               double milliwatts = 0;
                               if (!reply.ok() || !parseNumber(reply.value("Power mW"), milliwatts))
                                   milliwatts = level * m_fullPowerW * 1000.0;
                               const double watts =
                                   std::min(std::round(milliwatts / 1000.0), double(RfPowerCommand::MaxWatts));
                               qCDebug(lcPower) << "RF power level" << level << "is" << milliwatts << "mW";
                               emit replied(request.command, request.power.reply(int(watts)));
                               finish();
                           });
        });
}

void HamlibPower::set(const Request& request)
{
    const int watts = *request.power.watts;
    // Zero watts needs no conversion; finish() does not wait for the level write's answer here or
    // below.
    if (watts == 0) {
        writeLevel(0);
        return finish();
    }
    const quint64 generation = m_generation;
    const qint64 freqHz = transmitFreqHz();
    const QByteArray mode = modeName();
    m_rigctld.send(RigctldCommands::mW2power(std::uint32_t(watts) * 1000u, freqHz, mode),
                   [this, generation, watts, freqHz, mode](const RigctldReply& reply) {
                       if (generation != m_generation)
                           return;
                       double level = 0;
                       // Hamlib's own conversion is used when it gives a valid level.
                       if (reply.ok() && parseNumber(reply.value("Power [0.0..1.0]"), level)) {
                           writeLevel(level);
                           return finish();
                       }
                       // Hamlib 4.5's own conversion this way fails for every power in range where
                       // the backend has none of its own; the other way it works, so the level is
                       // the share of what the full level comes to in watts.
                       m_rigctld.send(RigctldCommands::power2mW(1.0, freqHz, mode),
                                      [this, generation, watts](const RigctldReply& reply) {
                                          if (generation != m_generation)
                                              return;
                                          double fullMilliwatts = 0;
                                          if (!reply.ok() || !parseNumber(reply.value("Power mW"), fullMilliwatts)
                                              || fullMilliwatts <= 0)
                                              fullMilliwatts = m_fullPowerW * 1000.0;
                                          // 50 W against a full power of 100000 mW writes level
                                          // 0.5.
                                          writeLevel(watts * 1000.0 / fullMilliwatts);
                                          finish();
                                      });
                   });
}

void HamlibPower::writeLevel(double level)
{
    // The level is clamped to 0..1, so 150 W against 100 W full power writes 1.0.
    qCDebug(lcPower) << "Setting the RF power level to" << std::clamp(level, 0.0, 1.0);
    m_rigctld.send(
        RigctldCommands::setRfPower(m_rigctld.vfoMode(), std::clamp(level, 0.0, 1.0)),
        [this](const RigctldReply& reply) {
            // Only an error rigctld actually returned is warned of; a request that got no answer
            // stays silent.
            if (reply.answered && !reply.ok())
                warnOnce(QStringLiteral("Hamlib cannot set the rig's RF power level: %1").arg(describeFailure(reply)));
        });
}
