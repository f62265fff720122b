#include "rigserver/RigctldServer.h"

#include "riglink/RigError.h"
#include "rigserver/RigProcesses.h"
#include "rigserver/RigServerDialog.h"
#include "rigserver/RigctldRig.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int ConnectDecisionMs = 250; // how long Connect may wait for a local rigctld
constexpr int FirstRetryMs = 250;
constexpr int MaxRetryMs = 4000;
constexpr int HealthTickMs = 250;
constexpr int ReadyTimeoutMs = 5000;      // rigctld must answer \chk_vfo within this
constexpr int ReconnectSilenceMs = 60000; // a rigctld that answers nothing for this long is dropped
// The longest reply length rigctld's reply buffer holds.
constexpr int MaxReplyLength = 500;

int offlineAfterMs(int pollIntervalMs)
{
    return std::max(1500, 3 * pollIntervalMs);
}

bool parseFreq(const RigctldReply& reply, std::int32_t& freqHz)
{
    QByteArray text = reply.value("Frequency");
    if (text.isEmpty())
        text = reply.value("Freq");
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0)
        return false;
    freqHz = value >= double(std::numeric_limits<std::int32_t>::max()) ? std::numeric_limits<std::int32_t>::max()
                                                                       : std::int32_t(std::llround(value));
    return true;
}

bool isOneDimensionalBytes(const ByteArrayVariant& variant)
{
    return variant.isArray() && variant.dimensions() == 1 && variant.lowerBound() == 0;
}

} // namespace

RigctldServer::RigctldServer() : RigctldServer(Options{}) {}

RigctldServer::RigctldServer(const Options& options)
    : m_options(options), m_processes(std::make_unique<RigProcesses>()), m_rig(std::make_shared<RigctldRig>(this))
{
    m_processes->setRigsimPath(options.rigsimPath);
    m_processes->setRigctldPath(options.rigctldPath);
    m_clock.start();

    m_pollTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_pollTimer, &QTimer::timeout, this, &RigctldServer::pollNow);
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &RigctldServer::startConnection);
    m_healthTimer.setInterval(HealthTickMs);
    connect(&m_healthTimer, &QTimer::timeout, this, &RigctldServer::checkHealth);
    m_soonTimer.setSingleShot(true);
    m_soonTimer.setInterval(0);
    connect(&m_soonTimer, &QTimer::timeout, this, &RigctldServer::pollNow);

    connect(&m_socket, &QTcpSocket::connected, this, &RigctldServer::onConnected);
    connect(&m_socket, &QTcpSocket::disconnected, this, &RigctldServer::onSocketGone);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &RigctldServer::onSocketGone);
    connect(&m_socket, &QTcpSocket::readyRead, this, &RigctldServer::onReadyRead);
    connect(m_processes.get(), &RigProcesses::rigctldStarted, this, [this] {
        m_reconnectAttempts = 0;
        m_reconnectTimer.start(FirstRetryMs);
    });
}

RigctldServer::~RigctldServer()
{
    m_rig->detach();
    m_socket.disconnect(this);
    m_socket.abort();
    delete m_dialog.data();
}

std::unique_ptr<RigControlServer> createRigctldServer()
{
    return std::make_unique<RigctldServer>();
}

std::shared_ptr<IRigX> RigctldServer::FirstRig()
{
    return m_rig;
}

bool RigctldServer::ownsRigctld() const
{
    return m_processes->started();
}

// ---- connection -------------------------------------------------------------------------

void RigctldServer::connectToServer()
{
    m_config = RigServerConfig::load(m_options.configPath);
    const QString problem = attach();
    if (!problem.isEmpty())
        throw RigError(problem.toStdString());
}

QString RigctldServer::attach()
{
    m_healthTimer.start();
    if (!m_config.hostIsLocal()) {
        // A rigctld on another machine cannot be started from here: connect in the loop.
        startConnection();
        return {};
    }
    m_deciding = true;
    m_socket.connectToHost(m_config.host, quint16(m_config.port));
    const bool answered = m_socket.waitForConnected(ConnectDecisionMs);
    m_deciding = false;
    if (answered)
        return {};
    m_socket.abort();
    if (!m_config.startRigctld)
        return QStringLiteral("Nothing answers at %1:%2").arg(m_config.host).arg(m_config.port);
    QString why;
    if (!m_processes->canStart(m_config, &why))
        return why;
    m_processes->start(m_config); // the connection follows once it listens
    return {};
}

void RigctldServer::startConnection()
{
    dropConnection();
    if (m_processes->started() && !m_processes->rigctldRunning()) {
        m_processes->start(m_config); // ours ended: start it again; connecting follows
        return;
    }
    m_socket.connectToHost(m_config.host, quint16(m_config.port));
}

void RigctldServer::onConnected()
{
    m_parser.clear();
    m_sent.clear();
    m_ready = false;
    m_connectedMs = m_clock.elapsed();
    m_lastReplyMs = m_connectedMs;
    send(RigctldCommands::checkVfoMode(), Purpose::CheckVfoMode);
}

void RigctldServer::onSocketGone()
{
    if (m_deciding)
        return;
    dropConnection();
    setOnline(false);
    scheduleReconnect();
}

void RigctldServer::dropConnection()
{
    {
        const QSignalBlocker blocker(&m_socket);
        m_socket.abort();
    }
    m_parser.clear();
    m_sent.clear();
    m_ready = false;
    m_roundOpen = false;
    m_pollAgain = false;
    m_probeAnswered = false;
    m_sentinelOut = false;
    m_pollTimer.stop();
    m_soonTimer.stop();
}

void RigctldServer::scheduleReconnect()
{
    if (m_reconnectTimer.isActive())
        return;
    const int delayMs = std::min(MaxRetryMs, FirstRetryMs << std::min(m_reconnectAttempts, 5));
    ++m_reconnectAttempts;
    m_reconnectTimer.start(delayMs);
}

void RigctldServer::checkHealth()
{
    const qint64 now = m_clock.elapsed();
    if (m_socket.state() == QAbstractSocket::ConnectedState && !m_ready && now - m_connectedMs > ReadyTimeoutMs) {
        onSocketGone();
        return;
    }
    if (m_sent.empty())
        return;
    const qint64 oldestAgeMs = now - m_sent.begin()->second.sentMs;
    if (oldestAgeMs > offlineAfterMs(m_config.pollIntervalMs)) {
        setOnline(false);
        // A reply may have been lost in a broken stream. rigctld answers \chk_vfo without
        // asking the rig, so its answer shows whether the requests before it are still
        // being worked on (a slow rig) or were lost (and are then finished as such).
        // A sentinel whose answer was mangled itself is followed by another.
        if (m_ready && (!m_sentinelOut || now - m_sentinelSentMs > offlineAfterMs(m_config.pollIntervalMs))) {
            m_sentinelOut = true;
            m_sentinelSentMs = now;
            send(RigctldCommands::checkVfoMode(), Purpose::Sentinel);
        }
    }
    if (oldestAgeMs > ReconnectSilenceMs && now - m_lastReplyMs > ReconnectSilenceMs)
        onSocketGone();
}

// ---- requests and replies ---------------------------------------------------------------

quint64 RigctldServer::send(const RigctldCommand& command, Purpose purpose)
{
    const quint64 id = m_nextId++;
    m_parser.expect(id, command);
    m_sent[id] = Sent{purpose, m_clock.elapsed(), {}, {}, 0};
    m_socket.write(command.line);
    if (purpose == Purpose::Write)
        m_lastWriteId = id;
    return id;
}

void RigctldServer::onReadyRead()
{
    const QByteArray got = m_socket.readAll();
    const QList<RigctldReply> replies = m_parser.feed(got);
    for (const RigctldReply& reply : replies) {
        if (m_socket.state() != QAbstractSocket::ConnectedState)
            return; // a handler dropped the connection
        handle(reply);
    }
}

void RigctldServer::handle(const RigctldReply& reply)
{
    const auto found = m_sent.find(reply.id);
    if (found == m_sent.end())
        return;
    const Sent sent = found->second;
    m_sent.erase(found);
    if (reply.answered)
        m_lastReplyMs = m_clock.elapsed();

    switch (sent.purpose) {
    case Purpose::CheckVfoMode:
        if (!reply.answered) {
            onSocketGone();
            return;
        }
        m_vfoMode = reply.vfoMode;
        m_ready = true;
        m_pollTimer.start(m_config.pollIntervalMs);
        pollNow();
        return;
    case Purpose::Sentinel:
        m_sentinelOut = false;
        return;
    case Purpose::FreqA:
        if (!reply.ok() || !parseFreq(reply, m_round.freqAHz))
            m_roundFailed = true;
        break;
    case Purpose::FreqB:
        if (!reply.ok() || !parseFreq(reply, m_round.freqBHz))
            m_roundFailed = true;
        break;
    case Purpose::Vfo:
        if (reply.ok())
            m_roundVfo = RigStateMapping::vfoFromName(reply.value("VFO"));
        else
            m_roundFailed = true;
        break;
    case Purpose::Split:
        if (reply.ok())
            m_roundSplitOn = reply.value("Split").trimmed().toInt() != 0;
        else
            m_roundFailed = true;
        break;
    case Purpose::Mode:
        // Some backends cannot read the mode; the rest of the round still counts.
        if (reply.ok())
            m_round.rigMode = RigStateMapping::rigModeFromName(reply.value("Mode"));
        break;
    case Purpose::Write:
        return; // the next poll shows the effect
    case Purpose::Custom:
        if (!reply.hasRigReply)
            return;
        if (!sent.replyEnd.isEmpty() ? !reply.rigReply.endsWith(sent.replyEnd)
                                     : sent.replyLength > 0 && reply.rigReply.size() != sent.replyLength)
            return; // an incomplete reply is no reply
        emit customReply(1, ByteArrayVariant::fromBytes(sent.command), ByteArrayVariant::fromBytes(reply.rigReply));
        return;
    }
    if (++m_roundAnswers == m_roundExpected)
        finishRound();
}

// ---- polling ----------------------------------------------------------------------------

void RigctldServer::pollNow()
{
    if (!m_ready)
        return;
    if (m_roundOpen) {
        m_pollAgain = true;
        return;
    }
    m_roundOpen = true;
    m_roundAnswers = 0;
    m_roundFailed = false;
    m_round = m_snapshot;
    m_roundVfo = Vfo::Unknown;
    m_roundSplitOn = false;
    // While the rig is offline a single probe goes out, so a silent rig leaves no backlog
    // of requests in rigctld (each waits out the rig's timeout).
    m_roundIsProbe = !m_online && !m_probeAnswered;
    const auto freq = [this](Vfo vfo) {
        return m_vfoMode ? RigctldCommands::getFreq(true, RigStateMapping::vfoName(vfo))
                         : RigctldCommands::getVfoInfo(RigStateMapping::vfoName(vfo));
    };
    m_roundFirstId = send(freq(Vfo::A), Purpose::FreqA);
    if (m_roundIsProbe) {
        m_roundExpected = 1;
        return;
    }
    m_roundExpected = 5;
    send(freq(Vfo::B), Purpose::FreqB);
    send(RigctldCommands::getVfo(), Purpose::Vfo);
    send(RigctldCommands::getSplit(m_vfoMode), Purpose::Split);
    send(RigctldCommands::getMode(m_vfoMode), Purpose::Mode);
}

void RigctldServer::requestPoll()
{
    if (m_roundOpen)
        m_pollAgain = true;
    else
        m_soonTimer.start();
}

void RigctldServer::finishRound()
{
    m_roundOpen = false;
    m_probeAnswered = !m_roundFailed;
    if (m_roundFailed) {
        setOnline(false);
    } else if (m_roundIsProbe) {
        m_pollAgain = true; // the rig answers: read all of it now
    } else if (m_roundFirstId < m_lastWriteId) {
        m_pollAgain = true; // read before the latest write took effect
    } else {
        RigSnapshot next = m_round;
        next.vfoState = RigStateMapping::vfoState(m_roundVfo, m_roundSplitOn);
        next.splitState = m_roundSplitOn ? RigState::SplitOn : RigState::SplitOff;
        m_vfo = m_roundVfo;
        const std::int32_t params = changedParams(m_snapshot, next);
        m_snapshot = next;
        m_reconnectAttempts = 0;
        setOnline(true);
        if (params != 0)
            emit paramsChange(1, params);
    }
    if (m_pollAgain) {
        m_pollAgain = false;
        pollNow();
    }
}

void RigctldServer::setOnline(bool online)
{
    if (m_online == online)
        return;
    m_online = online;
    emit statusChange(1);
}

// ---- writes -----------------------------------------------------------------------------

void RigctldServer::requireOnline() const
{
    if (!m_online || !m_ready)
        throw RigError("Rig is not responding");
}

Vfo RigctldServer::currentVfo() const
{
    return m_vfo == Vfo::B ? Vfo::B : Vfo::A;
}

void RigctldServer::writeFreq(Vfo vfo, std::int32_t freqHz)
{
    if (freqHz <= 0)
        throw RigError("Invalid frequency: " + std::to_string(freqHz) + " Hz");
    requireOnline();
    const QByteArray name = RigStateMapping::vfoName(vfo);
    if (m_vfoMode) {
        send(RigctldCommands::setFreq(true, name, freqHz), Purpose::Write);
    } else if (vfo == currentVfo()) {
        send(RigctldCommands::setFreq(false, {}, freqHz), Purpose::Write);
    } else {
        // Without VFO mode only the current VFO can be tuned: visit the other one.
        send(RigctldCommands::setVfo(name), Purpose::Write);
        send(RigctldCommands::setFreq(false, {}, freqHz), Purpose::Write);
        send(RigctldCommands::setVfo(RigStateMapping::vfoName(currentVfo())), Purpose::Write);
    }
    requestPoll();
}

void RigctldServer::sendSplit(Vfo rx, bool on)
{
    const QByteArray rxName = RigStateMapping::vfoName(rx);
    const QByteArray txName = on ? RigStateMapping::vfoName(otherVfo(rx)) : rxName;
    send(RigctldCommands::setSplit(m_vfoMode, rxName, on, txName), Purpose::Write);
    if (!on && rx == Vfo::B) {
        // Hamlib 4.5's Kenwood backend turns split off on VFO B with "FR1;FT0;", which
        // leaves the rig in split. A plain VFO select sends "FR1;" alone, which the rig
        // takes as receive and transmit on B; Hamlib skips selecting the VFO it believes
        // current, so A is selected on the way.
        send(RigctldCommands::setVfo("VFOA"), Purpose::Write);
        send(RigctldCommands::setVfo("VFOB"), Purpose::Write);
    }
}

void RigctldServer::writeVfoState(std::int32_t state)
{
    Vfo vfo = Vfo::Unknown;
    int split = -1; // -1: leave split alone, 0: off, 1: on
    switch (state) {
    case RigState::SelectVfoA:
        vfo = Vfo::A;
        break;
    case RigState::SelectVfoB:
        vfo = Vfo::B;
        break;
    case RigState::VfoAA:
        vfo = Vfo::A;
        split = 0;
        break;
    case RigState::VfoAB:
        vfo = Vfo::A;
        split = 1;
        break;
    case RigState::VfoBA:
        vfo = Vfo::B;
        split = 1;
        break;
    case RigState::VfoBB:
        vfo = Vfo::B;
        split = 0;
        break;
    default:
        throw RigError("Invalid VFO state: " + std::to_string(state));
    }
    requireOnline();
    send(RigctldCommands::setVfo(RigStateMapping::vfoName(vfo)), Purpose::Write);
    if (split >= 0)
        sendSplit(vfo, split == 1);
    m_vfo = vfo;
    requestPoll();
}

void RigctldServer::writeSplitState(std::int32_t state)
{
    if (state != RigState::SplitOn && state != RigState::SplitOff)
        throw RigError("Invalid split state: " + std::to_string(state));
    requireOnline();
    sendSplit(currentVfo(), state == RigState::SplitOn);
    requestPoll();
}

void RigctldServer::writeRigMode(std::int32_t mode)
{
    const QByteArray name = RigStateMapping::modeName(mode);
    if (name.isEmpty())
        throw RigError("Invalid mode: " + std::to_string(mode));
    requireOnline();
    send(RigctldCommands::setMode(m_vfoMode, name), Purpose::Write);
    requestPoll();
}

void RigctldServer::sendRigCommand(const ByteArrayVariant& command, std::int32_t replyLength,
                                   const ByteArrayVariant& replyEnd)
{
    if (!isOneDimensionalBytes(command) || (replyEnd.isArray() && !isOneDimensionalBytes(replyEnd)))
        throw RigError("The command is not a one-dimensional byte array");
    const QByteArray bytes = command.bytes();
    if (bytes.size() > RigctldCommands::MaxRawCommandBytes)
        throw RigError("The command is longer than " + std::to_string(RigctldCommands::MaxRawCommandBytes) + " bytes");
    if (bytes.isEmpty() || !m_online || !m_ready)
        return;
    const QByteArray end = replyEnd.bytes();
    // rigctld ends a reply at ';' (or CR) or after a byte count: nothing else.
    const bool untilSemicolon = end == ";" || end == "\r" || replyLength <= 0;
    const int length = std::min<int>(replyLength, MaxReplyLength);
    const quint64 id = send(RigctldCommands::sendRaw(bytes, untilSemicolon, length), Purpose::Custom);
    Sent& sent = m_sent[id];
    sent.command = bytes;
    sent.replyEnd = end;
    sent.replyLength = length;
}

// ---- settings and the window ------------------------------------------------------------

void RigctldServer::applyConfig(const RigServerConfig& config)
{
    config.save(m_options.configPath);
    dropConnection();
    m_reconnectTimer.stop();
    m_processes->stop();
    m_config = config;
    m_reconnectAttempts = 0;
    m_snapshot = RigSnapshot{};
    m_vfo = Vfo::Unknown;
    m_online = false;
    m_lastProblem = attach();
    if (!m_lastProblem.isEmpty())
        scheduleReconnect();
    QMetaObject::invokeMethod(
        this,
        [this] {
            emit rigTypeChange(1);
            emit statusChange(1);
        },
        Qt::QueuedConnection);
}

bool RigctldServer::ServerDialogVisible()
{
    return m_dialog && m_dialog->isVisible();
}

void RigctldServer::SetServerDialogVisible(bool visible)
{
    if (!visible) {
        if (m_dialog)
            m_dialog->hide();
        return;
    }
    if (!m_dialog) {
        m_dialog = new RigServerDialog(*this);
        connect(m_dialog, &RigServerDialog::visibilityChanged, this, &RigctldServer::visibleChange,
                Qt::QueuedConnection);
    }
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}
