#include "rigserver/RigPoller.h"

#include "rigserver/KenwoodCat.h"
#include "rigserver/RigStateMapping.h"
#include "rigserver/RigctldCommand.h"
#include "rigserver/RigctldDiagnosis.h"
#include "rigserver/RigctldLink.h"

#include <cmath>
#include <limits>

namespace {

// On Kenwood rigs the mode is read through Hamlib at least every this many rounds (a data
// mode may change without the mode digit of "IF;" changing).
constexpr int ModeEveryRounds = 8;
// A round still open after this long gets a sentinel behind it (see tick()).
constexpr int SentinelAfterMs = 1000;

// Hamlib's frequencies are doubles; a rig's fit in 64-bit hertz with room to spare.
constexpr double MaxFreqHz = 1e15;

bool parseFreq(const RigctldReply& reply, std::int64_t& freqHz)
{
    QByteArray text = reply.value("Frequency");
    if (text.isEmpty())
        text = reply.value("Freq");
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0 || value > MaxFreqHz)
        return false;
    freqHz = std::llround(value);
    return true;
}

void setFreq(RigReading& reading, Vfo vfo, std::int64_t freqHz)
{
    (vfo == Vfo::B ? reading.freqBHz : reading.freqAHz) = freqHz;
}

} // namespace

RigPoller::RigPoller(RigctldLink& link, QObject* parent) : QObject(parent), m_link(link)
{
    m_pollTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_pollTimer, &QTimer::timeout, this, &RigPoller::tick);
    m_soonTimer.setSingleShot(true);
    m_soonTimer.setInterval(0);
    connect(&m_soonTimer, &QTimer::timeout, this, &RigPoller::startRound);
    connect(&m_link, &RigctldLink::becameReady, this, &RigPoller::linkReady);
    connect(&m_link, &RigctldLink::lost, this, &RigPoller::linkLost);
}

void RigPoller::setPollInterval(int pollIntervalMs)
{
    m_pollTimer.start(pollIntervalMs);
}

bool RigPoller::kenwood() const
{
    return KenwoodCat::isKenwoodBackend(m_link.rigModel());
}

void RigPoller::linkReady()
{
    m_roundOpen = false;
    m_pollAgain = false;
    m_modeDue = true;
    m_lastRx = Vfo::Unknown;
    m_probeAnswered = false;
    startRound();
}

void RigPoller::linkLost()
{
    m_roundOpen = false;
    m_pollAgain = false;
    m_soonTimer.stop();
    m_cache.dropWrites();
    setOnline(false);
}

void RigPoller::tick()
{
    if (m_online && m_link.nowMs() - m_lastAnswerMs > OfflineAfterMs) {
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
    if (m_link.nowMs() - m_round.lastSentinelMs > SentinelAfterMs) {
        m_round.lastSentinelMs = m_link.nowMs();
        m_link.send(RigctldCommands::checkVfoMode(), {});
    }
}

void RigPoller::pollSoon()
{
    if (m_roundOpen)
        m_pollAgain = true;
    else
        m_soonTimer.start();
}

void RigPoller::startRound()
{
    if (!m_link.ready() || m_roundOpen)
        return;
    m_roundOpen = true;
    m_round = Round{};
    m_round.serial = m_nextSerial++;
    m_round.lastSentinelMs = m_link.nowMs();
    m_round.reading = m_cache.reported();
    m_round.probe = !m_online && !m_probeAnswered;
    if (kenwood())
        startKenwoodRound(m_round.probe);
    else
        startHamlibRound(m_round.probe);
}

quint64 RigPoller::ask(const RigctldCommand& command, void (RigPoller::*take)(Round&, const RigctldReply&))
{
    ++m_round.expected;
    const quint64 serial = m_round.serial;
    const quint64 id =
        m_link.send(command, [this, serial, take](const RigctldReply& reply) { answered(serial, reply, take); });
    if (m_round.firstId == 0)
        m_round.firstId = id;
    return id;
}

void RigPoller::answered(quint64 serial, const RigctldReply& reply,
                         void (RigPoller::*take)(Round&, const RigctldReply&))
{
    if (!m_roundOpen || serial != m_round.serial)
        return;
    (this->*take)(m_round, reply);
    if (++m_round.answered == m_round.expected)
        finishRound();
}

void RigPoller::startKenwoodRound(bool probe)
{
    if (probe) {
        ask(RigctldCommands::sendRaw(KenwoodCat::readInfo, true, 0), &RigPoller::takeKenwoodInfo);
        return;
    }
    // "IF;" and the other VFO's "FA;"/"FB;" in one request: rigctld reads both answers by
    // their length, so a round is one request and one reply.
    m_round.otherAsked = otherVfo(m_lastRx == Vfo::Unknown ? Vfo::A : m_lastRx);
    ask(RigctldCommands::sendRaw(KenwoodCat::readInfo + KenwoodCat::readFreq(m_round.otherAsked), false,
                                 KenwoodCat::InfoLength + KenwoodCat::FreqLength),
        &RigPoller::takeKenwoodInfoAndFreq);
    if (m_modeDue || m_roundsSinceMode + 1 >= ModeEveryRounds) {
        m_round.modeAsked = true;
        ask(RigctldCommands::getMode(m_link.vfoMode()), &RigPoller::takeMode);
    }
}

void RigPoller::startHamlibRound(bool probe)
{
    const auto freq = [this](Vfo vfo) {
        return m_link.vfoMode() ? RigctldCommands::getFreq(true, RigStateMapping::vfoName(vfo))
                                : RigctldCommands::getVfoInfo(RigStateMapping::vfoName(vfo));
    };
    ask(freq(Vfo::A), &RigPoller::takeFreqA);
    if (probe)
        return;
    ask(freq(Vfo::B), &RigPoller::takeFreqB);
    ask(RigctldCommands::getVfo(), &RigPoller::takeVfo);
    ask(RigctldCommands::getSplit(m_link.vfoMode()), &RigPoller::takeSplit);
    ask(RigctldCommands::getMode(m_link.vfoMode()), &RigPoller::takeMode);
}

void RigPoller::fail(Round& round, const RigctldReply& reply)
{
    round.failed = true;
    const QString problem = RigctldDiagnosis::fromResultCode(reply.result);
    if (!problem.isEmpty())
        setProblem(problem);
}

bool RigPoller::takeInfo(Round& round, const QByteArray& answer)
{
    const std::optional<KenwoodCat::Info> info = KenwoodCat::parseInfo(answer);
    if (!info || info->rx == Vfo::Unknown)
        return false;
    m_lastAnswerMs = m_link.nowMs();
    round.reading.rx = info->rx;
    round.reading.tx = info->split ? otherVfo(info->rx) : info->rx;
    setFreq(round.reading, info->rx, info->freqHz);
    round.modeDigit = info->modeDigit;
    // Each VFO has a mode of its own: after a change of receiving VFO or mode digit, what
    // Hamlib said of the mode is out of date until the next round reads it again.
    if (!round.probe && !round.modeAsked && (info->rx != m_lastRx || info->modeDigit != m_lastModeDigit)) {
        m_hamlibModeName.clear();
        m_modeDue = true;
        m_pollAgain = true;
    }
    return true;
}

void RigPoller::takeKenwoodInfo(Round& round, const RigctldReply& reply)
{
    if (!reply.ok() || !reply.hasRigReply || !takeInfo(round, reply.rigReply)) {
        if (reply.ok())
            setProblem(RigctldDiagnosis::rigDoesNotAnswer());
        fail(round, reply);
    }
}

void RigPoller::takeKenwoodInfoAndFreq(Round& round, const RigctldReply& reply)
{
    const QByteArray answer = reply.rigReply;
    const std::optional<std::int64_t> freqHz =
        reply.ok() && reply.hasRigReply && answer.size() == KenwoodCat::InfoLength + KenwoodCat::FreqLength
            ? KenwoodCat::parseFreq(round.otherAsked, answer.mid(KenwoodCat::InfoLength))
            : std::nullopt;
    if (!freqHz || !takeInfo(round, answer.left(KenwoodCat::InfoLength))) {
        if (reply.ok())
            setProblem(RigctldDiagnosis::rigDoesNotAnswer());
        return fail(round, reply);
    }
    setFreq(round.reading, round.otherAsked, *freqHz);
}

void RigPoller::takeFreqA(Round& round, const RigctldReply& reply)
{
    if (!reply.ok() || !parseFreq(reply, round.reading.freqAHz))
        return fail(round, reply);
    m_lastAnswerMs = m_link.nowMs();
}

void RigPoller::takeFreqB(Round& round, const RigctldReply& reply)
{
    if (!reply.ok() || !parseFreq(reply, round.reading.freqBHz))
        return fail(round, reply);
    m_lastAnswerMs = m_link.nowMs();
}

void RigPoller::takeVfo(Round& round, const RigctldReply& reply)
{
    if (!reply.ok())
        return fail(round, reply);
    m_lastAnswerMs = m_link.nowMs();
    round.reading.rx = RigStateMapping::vfoFromName(reply.value("VFO"));
}

void RigPoller::takeSplit(Round& round, const RigctldReply& reply)
{
    if (!reply.ok())
        return fail(round, reply);
    m_lastAnswerMs = m_link.nowMs();
    // The VFO named is kept in tx for now; finishRound() settles it once rx is known.
    round.splitOn = reply.value("Split").trimmed().toInt() != 0;
    round.reading.tx = RigStateMapping::vfoFromName(reply.value("TX VFO"));
}

void RigPoller::takeMode(Round& round, const RigctldReply& reply)
{
    // Some backends cannot read the mode; the rest of the round still counts.
    if (reply.ok()) {
        m_hamlibModeName = reply.value("Mode").trimmed();
        round.reading.rigMode = RigStateMapping::rigModeFromName(m_hamlibModeName);
    }
    m_modeDue = false;
    m_roundsSinceMode = -1;
}

void RigPoller::finishRound()
{
    m_roundOpen = false;
    Round round = m_round;
    if (!round.failed && !kenwood() && !round.probe) {
        // Hamlib's split read: off means transmit on the receiving VFO; on names the
        // transmitting VFO, or means the other one when it names the receiving VFO.
        Vfo tx = round.reading.tx;
        if (!round.splitOn)
            tx = round.reading.rx;
        else if (tx == round.reading.rx || tx == Vfo::Unknown)
            tx = otherVfo(round.reading.rx);
        round.reading.tx = tx;
    }
    // The other VFO was asked from the previous round's receiving VFO; when that has changed
    // the round read the receiving VFO twice: the other VFO keeps the frequency the previous
    // round read, and the rig is read again at once. A first round that did so is not used.
    const bool otherUnread = !round.failed && !round.probe && kenwood() && round.otherAsked == round.reading.rx;
    if (otherUnread)
        m_pollAgain = true;
    if (otherUnread && m_cache.reported().rx == Vfo::Unknown) {
        m_lastRx = round.reading.rx;
    } else if (round.failed) {
        // The tick decides when a rig that keeps failing is offline.
        m_probeAnswered = false;
    } else if (round.probe) {
        m_probeAnswered = true;
        m_pollAgain = true; // the rig answers: read all of it now
    } else {
        if (kenwood()) {
            ++m_roundsSinceMode;
            m_lastModeDigit = round.modeDigit;
            // Hamlib's name is exact while it fits the rig's digit; when it does not, Hamlib
            // answered from its cache and the digit's own name holds.
            const QByteArray name = KenwoodCat::modeFitsDigit(m_hamlibModeName, round.modeDigit)
                                        ? m_hamlibModeName
                                        : KenwoodCat::modeName(round.modeDigit);
            round.reading.rigMode = RigStateMapping::rigModeFromName(name);
        }
        m_lastRx = round.reading.rx;
        m_lastAnswerMs = m_link.nowMs();
        setProblem(QString());
        const std::int32_t params = m_cache.roundRead(round.reading, round.firstId);
        setOnline(true);
        if (params != 0)
            emit paramsChanged(params);
    }
    if (m_pollAgain) {
        m_pollAgain = false;
        startRound();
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
