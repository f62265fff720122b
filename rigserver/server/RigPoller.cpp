#include "rigserver/server/RigPoller.h"

#include "rigserver/connection/RigctldConnection.h"
#include "rigserver/protocol/RigctldCommand.h"
#include "rigserver/protocol/RigctldDiagnosis.h"

#include <algorithm>

namespace {
// A round still open after this long gets a sentinel behind it (see tick()).
constexpr int SentinelAfterMs = 1000;
} // namespace

RigPoller::RigPoller(RigctldConnection& link, RigCache& cache, QObject* parent)
    : QObject(parent), m_connection(link), m_cache(cache)
{
    m_pollTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_pollTimer, &QTimer::timeout, this, &RigPoller::tick);
    m_soonTimer.setSingleShot(true);
    m_soonTimer.setInterval(0);
    connect(&m_soonTimer, &QTimer::timeout, this, &RigPoller::startRound);
    m_followTimer.setSingleShot(true);
    m_followTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_followTimer, &QTimer::timeout, this, &RigPoller::startRound);
    connect(&m_connection, &RigctldConnection::lost, this, &RigPoller::linkLost);
}

void RigPoller::setPollInterval(int pollIntervalMs)
{
    m_pollTimer.start(pollIntervalMs);
}

void RigPoller::start(RigDriver& driver)
{
    m_driver = &driver;
    m_roundOpen = false;
    m_pollAgain = false;
    m_probeAnswered = false;
    startRound();
}

void RigPoller::stop()
{
    m_driver = nullptr;
    m_roundOpen = false;
    m_pollAgain = false;
    m_soonTimer.stop();
    m_followTimer.stop();
}

void RigPoller::linkLost()
{
    m_roundOpen = false;
    m_pollAgain = false;
    m_soonTimer.stop();
    m_followTimer.stop();
    m_followUntilMs = 0;
    m_cache.dropWrites();
    setOnline(false);
}

void RigPoller::tick()
{
    // Offline when nothing has answered for that long while a round waited or failed (with a
    // poll interval longer than that, the time between rounds is no silence of the rig).
    const qint64 silentSinceMs = std::max(m_lastAnswerMs, m_askedAfterAnswerMs);
    if (m_online && (m_roundOpen || m_lastRoundFailed) && m_connection.nowMs() - silentSinceMs > OfflineAfterMs) {
        if (m_problem.isEmpty())
            setProblem(RigctldDiagnosis::rigDoesNotAnswer());
        setOnline(false);
    }
    if (!m_roundOpen) {
        startRound();
        return;
    }
    m_pollAgain = true;
    // A round that takes long may wait for a reply lost in a broken stream. rigctld answers
    // \chk_vfo without asking the rig, in turn: when its answer comes, every request before it
    // has been answered or was lost (and is then finished as such), so no round waits for ever.
    // A sentinel whose own answer was mangled is followed by another.
    if (m_connection.nowMs() - m_round.lastSentinelMs > SentinelAfterMs) {
        m_round.lastSentinelMs = m_connection.nowMs();
        m_connection.send(RigctldCommands::checkVfoMode(), {});
    }
}

void RigPoller::follow()
{
    m_followUntilMs = m_connection.nowMs() + FollowForMs;
}

void RigPoller::pollSoon()
{
    follow();
    if (m_roundOpen)
        m_pollAgain = true;
    else
        m_soonTimer.start();
}

void RigPoller::startRound()
{
    if (!m_connection.ready() || !m_driver || m_roundOpen)
        return;
    m_roundOpen = true;
    m_followTimer.stop();
    m_roundStartMs = m_connection.nowMs();
    if (!m_lastRoundFailed)
        m_askedAfterAnswerMs = m_roundStartMs;
    m_round = PollRound{};
    m_round.serial = m_nextSerial++;
    m_round.lastSentinelMs = m_connection.nowMs();
    m_round.reading = m_cache.reported();
    m_round.probe = !m_online && !m_probeAnswered;
    m_driver->startRound(m_round, *this);
}

quint64 RigPoller::ask(const RigctldCommand& command, Take take)
{
    ++m_round.expected;
    const quint64 serial = m_round.serial;
    const quint64 id = m_connection.send(
        command, [this, serial, take = std::move(take)](const RigctldReply& reply) { answered(serial, reply, take); });
    if (m_round.firstId == 0)
        m_round.firstId = id;
    return id;
}

void RigPoller::answered(quint64 serial, const RigctldReply& reply, const Take& take)
{
    if (!m_roundOpen || serial != m_round.serial)
        return;
    take(m_round, reply);
    if (++m_round.answered == m_round.expected)
        finishRound();
}

void RigPoller::heard()
{
    m_lastAnswerMs = m_connection.nowMs();
}

void RigPoller::fail(PollRound& round, const RigctldReply& reply, bool garbledWhenOk)
{
    if (garbledWhenOk && reply.ok())
        setProblem(RigctldDiagnosis::rigDoesNotAnswer());
    round.failed = true;
    const QString problem = RigctldDiagnosis::fromResultCode(reply.result);
    if (!problem.isEmpty())
        setProblem(problem);
}

void RigPoller::finishRound()
{
    m_roundOpen = false;
    PollRound round = m_round;
    m_lastRoundFailed = round.failed;
    if (!round.failed && !round.probe)
        m_driver->settleRound(round, m_cache.reported());
    if (round.readAgain)
        m_pollAgain = true;
    if (round.failed) {
        // The tick decides when a rig that keeps failing is offline.
        m_probeAnswered = false;
    } else if (round.probe) {
        m_probeAnswered = true;
        m_pollAgain = true; // the rig answers: read all of it now
    } else if (!round.unused) {
        m_lastAnswerMs = m_connection.nowMs();
        setProblem(QString());
        const std::int32_t params = m_cache.roundRead(round.reading, round.firstId);
        setOnline(true);
        if (params != 0) {
            follow();
            emit paramsChanged(params);
        }
    }
    if (m_pollAgain) {
        m_pollAgain = false;
        startRound();
    } else if (m_online && !round.failed && m_connection.nowMs() < m_followUntilMs) {
        m_followTimer.start(int(std::max<qint64>(0, FollowGapMs - (m_connection.nowMs() - m_roundStartMs))));
    }
}

void RigPoller::setOnline(bool online)
{
    if (m_online == online)
        return;
    m_online = online;
    emit statusMayHaveChanged();
}

void RigPoller::setProblem(const QString& problem)
{
    if (m_problem == problem)
        return;
    m_problem = problem;
    emit statusMayHaveChanged();
}
