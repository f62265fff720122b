#include "rigserver/connection/RigctldConnection.h"

#include "platform/LogCategories.h"
#include "rigserver/connection/RigProcesses.h"
#include "rigserver/connection/RigctldTrace.h"
#include "rigserver/protocol/RigctldDiagnosis.h"

#include <QSignalBlocker>

#include <algorithm>
#include <csignal>

namespace {

constexpr int FirstRetryMs = 250;
constexpr int MaxRetryMs = 4000;
// While our own rigctld is starting (opening the rig may take a few seconds) its port is
// tried at this steady pace.
constexpr int OwnRigctldRetryMs = 200;
constexpr int WatchTickMs = 2500;
constexpr int HandshakeTimeoutMs = 5000;
// A request rigctld has not answered for this long was dropped (rigctld skips requests while
// it cannot open the rig): the connection is made afresh. A rig that does not answer makes
// rigctld give up on a request within a few seconds, with an error reply.
constexpr int StuckRequestMs = 15000;
// Our own rigctld stopped (SIGSTOP) this long, the time after which the rig counts as
// offline, is replaced: it answers nothing and keeps its port until killed.
constexpr int ReplaceStoppedAfterMs = 3000;
// While a rigctld asked to end may still hold the port, it is looked at this often, and a
// leftover of an earlier run is killed after the second figure.
constexpr int PortFreePollMs = 20;
constexpr int KillLeftoverAfterMs = 500;

} // namespace

RigctldConnection::RigctldConnection(RigProcesses& processes, QObject* parent) : QObject(parent), m_processes(processes)
{
    m_clock.start();
    m_reconnectTimer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early: the back-off is a least wait.
    m_reconnectTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &RigctldConnection::reconnect);
    m_watchTimer.setInterval(WatchTickMs);
    connect(&m_watchTimer, &QTimer::timeout, this, &RigctldConnection::watch);
    m_portFreeTimer.setSingleShot(true);
    connect(&m_portFreeTimer, &QTimer::timeout, this, &RigctldConnection::connectWhenPortFree);

    connect(&m_socket, &QTcpSocket::connected, this, &RigctldConnection::onConnected);
    connect(&m_socket, &QTcpSocket::disconnected, this, &RigctldConnection::onSocketFailed);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &RigctldConnection::onSocketFailed);
    connect(&m_socket, &QTcpSocket::readyRead, this, &RigctldConnection::onReadyRead);
    connect(&m_processes, &RigProcesses::rigctldStarted, this, [this] {
        // The back-off goes on counting: a rigctld that ends at once is not started again
        // at once.
        m_reconnectTimer.start(OwnRigctldRetryMs);
    });
    connect(&m_processes, &RigProcesses::rigctldEnded, this, [this] {
        m_reconnectTimer.stop();
        endConnection(m_processes.problem().isEmpty() ? QStringLiteral("rigctld ended") : m_processes.problem());
    });
    connect(&m_processes, &RigProcesses::problemChanged, this, &RigctldConnection::problemChanged);
}

RigctldConnection::~RigctldConnection()
{
    m_socket.disconnect(this);
    m_socket.abort();
}

QString RigctldConnection::connectHost() const
{
    return m_config.hostIsLocal() ? m_config.loopbackAddress() : m_config.host;
}

QString RigctldConnection::problem() const
{
    if (!m_processes.problem().isEmpty() && m_processes.started())
        return m_processes.problem();
    return m_problem;
}

void RigctldConnection::setProblem(const QString& problem)
{
    if (m_problem == problem)
        return;
    m_problem = problem;
    emit problemChanged();
}

QString RigctldConnection::open(const RigServerConfig& config)
{
    close();
    m_config = config;
    m_open = true;
    m_reconnectAttempts = 0;
    m_usedForeign = false;
    m_ownStoppedSinceMs = -1;
    m_problem.clear();
    m_watchTimer.start();
    if (config.hostIsLocal() && config.startRigctld) {
        m_leftoverPid = RigProcesses::endLeftoverRigctld(config);
        QString why;
        if (!m_processes.canStart(&why)) {
            // Only a rigctld already running can serve: whether one answers decides at once
            // (a loopback connect is answered or refused without delay).
            m_socket.connectToHost(connectHost(), quint16(config.port));
            if (m_socket.waitForConnected(250))
                return {};
            {
                const QSignalBlocker blocker(&m_socket);
                m_socket.abort();
            }
            setProblem(why);
            scheduleReconnect();
            return why == RigctldDiagnosis::rigctldNotInstalled() ? why : QString();
        }
    }
    m_portWaitStartedMs = nowMs();
    connectWhenPortFree();
    return {};
}

void RigctldConnection::connectWhenPortFree()
{
    if (!m_open)
        return;
    // Whatever answers on the port while a rigctld we asked to end is still there would be
    // taken for someone else's.
    const bool leftover = m_leftoverPid != 0 && !RigProcesses::rigctldGone(m_leftoverPid);
    if (leftover || m_processes.ending()) {
        if (leftover && nowMs() - m_portWaitStartedMs > KillLeftoverAfterMs)
            ::kill(pid_t(m_leftoverPid), SIGKILL);
        m_portFreeTimer.start(PortFreePollMs);
        return;
    }
    m_leftoverPid = 0;
    connectSocket();
}

void RigctldConnection::close()
{
    const bool wasReady = m_ready;
    if (m_trace && m_socket.state() != QAbstractSocket::UnconnectedState)
        m_trace->connectionEnded(QStringLiteral("connection closed"));
    m_open = false;
    m_reconnectTimer.stop();
    m_watchTimer.stop();
    m_portFreeTimer.stop();
    m_leftoverPid = 0;
    {
        const QSignalBlocker blocker(&m_socket);
        m_socket.abort();
    }
    m_parser.clear();
    m_handlers.clear();
    m_ready = false;
    m_processes.stop();
    if (wasReady)
        emit lost();
}

void RigctldConnection::connectSocket()
{
    {
        const QSignalBlocker blocker(&m_socket);
        m_socket.abort();
    }
    qCDebug(lcRigctld).noquote() << "Connecting to rigctld at" << connectHost() << "port" << m_config.port;
    if (m_trace)
        m_trace->note(QStringLiteral("connecting to %1:%2").arg(connectHost()).arg(m_config.port));
    m_socket.connectToHost(connectHost(), quint16(m_config.port));
}

void RigctldConnection::handshakeFailed()
{
    endConnection(
        QStringLiteral("rigctld at %1:%2 does not answer as rigctld does").arg(m_config.host).arg(m_config.port));
}

void RigctldConnection::write(const QByteArray& line)
{
    if (m_trace)
        m_trace->sent(line);
    m_socket.write(line);
}

void RigctldConnection::onConnected()
{
    m_parser.clear();
    m_handlers.clear();
    m_ready = false;
    m_connectedMs = nowMs();
    qCDebug(lcRigctld).noquote() << "Connected to rigctld at" << connectHost() << "port" << m_config.port;
    if (m_trace)
        m_trace->note(QStringLiteral("connected"));
    // rigctld answers both without asking the rig.
    write(RigctldCommands::checkVfoMode().line);
    const quint64 checkId = m_nextId++;
    m_parser.expect(checkId, RigctldCommands::checkVfoMode());
    m_handlers[checkId] = {nowMs(), [this](const RigctldReply& reply) {
                               if (!reply.ok())
                                   return handshakeFailed();
                               m_vfoMode = reply.vfoMode;
                           }};
    const quint64 dumpId = m_nextId++;
    write(RigctldCommands::dumpState().line);
    m_parser.expect(dumpId, RigctldCommands::dumpState());
    m_handlers[dumpId] = {nowMs(), [this](const RigctldReply& reply) {
                              if (!reply.answered)
                                  return handshakeFailed();
                              // Ours ended while another rigctld took the port: that one serves.
                              if (m_processes.started() && !m_processes.rigctldRunning())
                                  m_processes.stop();
                              if (!m_processes.started())
                                  m_usedForeign = true;
                              m_rigModel = reply.ok() ? reply.value("Model").toInt() : 0;
                              qCDebug(lcRigctld)
                                  << "rigctld drives Hamlib model" << m_rigModel << (m_vfoMode ? "in VFO mode" : "");
                              m_ready = true;
                              m_reconnectAttempts = 0;
                              emit becameReady();
                          }};
}

void RigctldConnection::onSocketFailed()
{
    if (!m_open)
        return;
    const bool refused = m_socket.error() == QAbstractSocket::ConnectionRefusedError && !m_ready;
    if (refused && m_usedForeign) {
        endConnection(QStringLiteral("Nothing answers at %1:%2: waiting for the rigctld there to come back")
                          .arg(m_config.host)
                          .arg(m_config.port));
        return;
    }
    if (refused && m_config.hostIsLocal() && m_config.startRigctld && !m_processes.rigctldRunning()
        && !m_processes.ending()) {
        QString why;
        if (m_processes.canStart(&why)) {
            dropConnection(QString());
            m_processes.start(m_config); // connecting follows once it listens
            return;
        }
        endConnection(why);
        return;
    }
    endConnection(m_ready
                      ? QStringLiteral("rigctld at %1:%2 closed the connection").arg(m_config.host).arg(m_config.port)
                      : RigctldDiagnosis::nothingAnswers(m_config.host, m_config.port));
}

void RigctldConnection::dropConnection(const QString& problem)
{
    const bool wasReady = m_ready;
    if (m_socket.state() != QAbstractSocket::UnconnectedState || !problem.isEmpty()) {
        const QString why = problem.isEmpty() ? QStringLiteral("connection dropped") : problem;
        qCDebug(lcRigctld).noquote() << "Connection to rigctld ended:" << why;
        if (m_trace)
            m_trace->connectionEnded(why);
    }
    {
        const QSignalBlocker blocker(&m_socket);
        m_socket.abort();
    }
    m_parser.clear();
    m_handlers.clear();
    m_ready = false;
    if (!problem.isEmpty())
        setProblem(problem);
    if (wasReady)
        emit lost();
}

void RigctldConnection::endConnection(const QString& problem)
{
    dropConnection(problem);
    scheduleReconnect();
}

void RigctldConnection::scheduleReconnect()
{
    if (!m_open || m_reconnectTimer.isActive())
        return;
    if (m_processes.started() && m_processes.rigctldRunning()) {
        m_reconnectTimer.start(OwnRigctldRetryMs);
        return;
    }
    const int delayMs = std::min(MaxRetryMs, FirstRetryMs << std::min(m_reconnectAttempts, 5));
    ++m_reconnectAttempts;
    m_reconnectTimer.start(delayMs);
}

void RigctldConnection::reconnect()
{
    if (!m_open)
        return;
    // Also when our own rigctld has ended: one answering on the port now is used, and ours is
    // started again only when nothing answers.
    connectSocket();
}

void RigctldConnection::watch()
{
    const qint64 now = nowMs();
    if (m_processes.rigctldStopped()) {
        if (m_ownStoppedSinceMs < 0)
            m_ownStoppedSinceMs = now;
        if (now - m_ownStoppedSinceMs >= ReplaceStoppedAfterMs) {
            m_ownStoppedSinceMs = -1;
            // rigctldEnded follows: it is started again.
            m_processes.killRigctld(
                QStringLiteral("rigctld at %1:%2 was stopped and answered nothing: starting it again")
                    .arg(m_config.host)
                    .arg(m_config.port));
            return;
        }
    } else {
        m_ownStoppedSinceMs = -1;
    }
    if (m_socket.state() == QAbstractSocket::ConnectedState && !m_ready && now - m_connectedMs > HandshakeTimeoutMs) {
        endConnection(QStringLiteral("rigctld at %1:%2 does not answer").arg(m_config.host).arg(m_config.port));
        return;
    }
    if (!m_handlers.empty() && now - m_handlers.begin()->second.first > StuckRequestMs)
        endConnection(QString());
}
quint64 RigctldConnection::send(const RigctldCommand& command, ReplyHandler handler)
{
    const quint64 id = m_nextId++;
    if (!m_ready)
        return id;
    m_parser.expect(id, command);
    m_handlers[id] = {nowMs(), std::move(handler)};
    write(command.line);
    return id;
}

void RigctldConnection::onReadyRead()
{
    const QByteArray bytes = m_socket.readAll();
    if (m_trace)
        m_trace->received(bytes);
    const QList<RigctldReply> replies = m_parser.feed(bytes);
    for (const RigctldReply& reply : replies) {
        const auto found = m_handlers.find(reply.id);
        if (found == m_handlers.end())
            continue;
        const ReplyHandler handler = std::move(found->second.second);
        m_handlers.erase(found);
        if (handler)
            handler(reply);
        if (m_socket.state() != QAbstractSocket::ConnectedState)
            return; // a handler dropped the connection
    }
}
