#include "rigserver/power/HamlibPower.h"

#include "rigserver/power/PowerProblems.h"
#include "rigserver/power/PowerReading.h"
#include "rigserver/power/TransmitPoint.h"
#include "rigserver/protocol/PrintableBytes.h"
#include "rigserver/protocol/RigCache.h"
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
    return ok && std::isfinite(value) && value >= 0;
}

bool parseLevel(const QByteArray& text, double& level)
{
    bool ok = false;
    level = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(level);
}

QString describeFailure(const RigctldReply& reply)
{
    if (!reply.answered)
        return QStringLiteral("rigctld gave no answer");
    const QString reason = RigctldDiagnosis::fromResultCode(reply.result);
    return reason.isEmpty() ? QStringLiteral("rigctld answered RPRT %1").arg(reply.result) : reason;
}

// rigctld's answer says the backend or the rig cannot read the level at all (not implemented,
// not available, refused), rather than that the rig did not answer.
bool readingNeverWorks(const RigctldReply& reply)
{
    return reply.answered && (reply.result == -1 || reply.result == -4 || reply.result == -9 || reply.result == -11);
}

} // namespace

HamlibPower::HamlibPower(RigctldRequests& rigctld, const RigCache& cache, QObject* parent)
    : QObject(parent), m_rigctld(rigctld), m_cache(cache)
{
}

void HamlibPower::send(const QByteArray& command, const RfPowerCommand& power)
{
    m_queue.push_back({command, power});
    if (!m_busy)
        startNext();
}

void HamlibPower::startNext()
{
    if (m_queue.empty())
        return;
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
    ++m_generation;
}

void HamlibPower::warnOnce(const QString& problem)
{
    if (problem == m_lastWarning)
        return;
    m_lastWarning = problem;
    qCWarning(lcPower).noquote() << problem;
}

void HamlibPower::query(const Request& request)
{
    const quint64 generation = m_generation;
    m_rigctld.send(RigctldCommands::getRfPower(m_rigctld.vfoMode()),
                   [this, generation, request](const RigctldReply& reply) {
                       if (generation == m_generation)
                           levelRead(request, reply);
                   });
}

void HamlibPower::levelRead(const Request& request, const RigctldReply& reply)
{
    double level = 0;
    if (!reply.ok() || reply.fields.isEmpty() || !parseLevel(reply.fields.first(), level)) {
        const QString problem = QStringLiteral("Hamlib cannot read the rig's RF power level: ");
        // A rig silent or garbled is offline, and its status says so; one that cannot read the
        // level never will, and the operator is told.
        if (readingNeverWorks(reply))
            PowerProblems::readingRefused(problem + PowerProblems::rigctldAnswer(reply));
        else
            warnOnce(problem + describeFailure(reply));
        return finish();
    }
    emit rigAnswered();
    const QString refusal = PowerReading::levelRefusal(level);
    if (!refusal.isEmpty()) {
        PowerProblems::readingRefused(QStringLiteral("Hamlib reads the rig's RF power level as %1, %2: the reading for "
                                                     "the power query \"%3\" is not shown")
                                          .arg(QString::fromLatin1(reply.fields.first().trimmed()), refusal,
                                               QString::fromLatin1(printableBytes(request.command))));
        return finish();
    }
    const quint64 generation = m_generation;
    const TransmitPoint point = TransmitPoint::of(m_cache);
    m_rigctld.send(RigctldCommands::power2mW(level, point.freqHz, point.mode),
                   [this, generation, request, level](const RigctldReply& reply) {
                       if (generation != m_generation)
                           return;
                       double milliwatts = 0;
                       if (!reply.ok() || !parseNumber(reply.value("Power mW"), milliwatts))
                           milliwatts = level * m_fullPowerW * 1000.0;
                       const double watts = std::min(std::round(milliwatts / 1000.0), double(RfPowerCommand::MaxWatts));
                       qCDebug(lcPower) << "RF power level" << level << "is" << milliwatts << "mW";
                       PowerProblems::readingTaken();
                       emit replied(request.command, request.power.reply(int(watts)));
                       finish();
                   });
}

void HamlibPower::set(const Request& request)
{
    const int watts = *request.power.watts;
    if (watts == 0) {
        writeLevel(request.command, 0);
        return finish();
    }
    const quint64 generation = m_generation;
    const TransmitPoint point = TransmitPoint::of(m_cache);
    m_rigctld.send(RigctldCommands::mW2power(std::uint32_t(watts) * 1000u, point.freqHz, point.mode),
                   [this, generation, request, watts, point](const RigctldReply& reply) {
                       if (generation != m_generation)
                           return;
                       double level = 0;
                       if (reply.ok() && parseNumber(reply.value("Power [0.0..1.0]"), level)) {
                           writeLevel(request.command, level);
                           return finish();
                       }
                       // Hamlib 4.5's own conversion this way fails for every power in range where
                       // the backend has none of its own; the other way it works, so the level is
                       // the share of what the full level comes to in watts.
                       m_rigctld.send(RigctldCommands::power2mW(1.0, point.freqHz, point.mode),
                                      [this, generation, request, watts](const RigctldReply& reply) {
                                          if (generation != m_generation)
                                              return;
                                          double fullMilliwatts = 0;
                                          if (!reply.ok() || !parseNumber(reply.value("Power mW"), fullMilliwatts)
                                              || fullMilliwatts <= 0)
                                              fullMilliwatts = m_fullPowerW * 1000.0;
                                          writeLevel(request.command, watts * 1000.0 / fullMilliwatts);
                                          finish();
                                      });
                   });
}

void HamlibPower::writeLevel(const QByteArray& command, double level)
{
    const double clamped = std::clamp(level, 0.0, 1.0);
    qCDebug(lcPower) << "Setting the RF power level to" << clamped;
    const quint64 generation = m_generation;
    m_rigctld.send(RigctldCommands::setRfPower(m_rigctld.vfoMode(), clamped),
                   [this, generation, command, clamped](const RigctldReply& reply) {
                       if (generation != m_generation || !reply.answered)
                           return; // the connection was lost: nothing is known of the rig
                       if (reply.ok()) {
                           emit rigAnswered();
                           return;
                       }
                       PowerProblems::setNotTaken(command, PowerProblems::rigctldAnswer(reply),
                                                  QStringLiteral("Hamlib's RF power level %1").arg(clamped, 0, 'f', 2));
                   });
}
