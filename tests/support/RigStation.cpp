#include "support/RigStation.h"

#include "rigserver/protocol/RigServerConfig.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <sys/prctl.h>

namespace {
constexpr int WaitMs = 5000;
// Attempts at starting rigctld, each on a port of its own, before giving up.
constexpr int RigctldAttempts = 5;

// A test that crashes takes its simulator and rigctld with it.
void endWithTest(QProcess& process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

int remainingMs(const QElapsedTimer& timer, int budgetMs)
{
    return int(std::max<qint64>(1, budgetMs - timer.elapsed()));
}

// The ports the system hands out to outgoing connections (Linux's defaults when unknown).
std::pair<int, int> ephemeralPortRange()
{
    QFile file(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (file.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> fields = file.readAll().simplified().split(' ');
        bool lowOk = false;
        bool highOk = false;
        const int low = fields.value(0).toInt(&lowOk);
        const int high = fields.value(1).toInt(&highOk);
        if (lowOk && highOk && low <= high)
            return {low, high};
    }
    return {32768, 60999};
}

// The inodes of the TCP sockets listening on this port (IPv4 and IPv6).
QList<QByteArray> listeningSocketInodes(int port)
{
    const QByteArray portHex = QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    QList<QByteArray> inodes;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine(); // the header
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode
            if (fields.size() > 9 && fields.at(1).endsWith(':' + portHex) && fields.at(3) == "0A")
                inodes << fields.at(9);
        }
    }
    return inodes;
}

// Whether this process holds a socket listening on the port (and not some other program
// that took the port first).
bool processListensOn(qint64 pid, int port)
{
    const QList<QByteArray> inodes = listeningSocketInodes(port);
    if (inodes.isEmpty())
        return false;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = fd.symLinkTarget().isEmpty() ? QFile::symLinkTarget(fd.filePath()) : fd.symLinkTarget();
        for (const QByteArray& inode : inodes) {
            if (target.endsWith(QStringLiteral("socket:[%1]").arg(QString::fromLatin1(inode))))
                return true;
        }
    }
    return false;
}
} // namespace

bool loopbackPortListens(int port, const QString& address)
{
    QTcpSocket socket;
    socket.connectToHost(address, quint16(port));
    return socket.waitForConnected(WaitMs); // refused at once when nothing listens
}

int freeLoopbackPort()
{
    // Not from the range of outgoing connections, so that no client socket (of this test or
    // another one running beside it) takes the port before it is bound again.
    const auto [low, high] = ephemeralPortRange();
    const int below = std::max(0, low - 10000);  // 10000 .. low-1
    const int above = std::max(0, 65535 - high); // high+1 .. 65535
    for (int attempt = 0; attempt < 100 && below + above > 0; ++attempt) {
        const int pick = int(QRandomGenerator::global()->bounded(below + above));
        const int port = pick < below ? 10000 + pick : high + 1 + (pick - below);
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, quint16(port)))
            return port;
    }
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QByteArray askRigctld(int port, const QByteArray& request)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    if (!socket.waitForConnected(WaitMs))
        return {};
    socket.write(';' + request + '\n');
    QByteArray answer;
    QElapsedTimer timer;
    timer.start();
    const auto complete = [&answer] { return answer.contains("RPRT ") && answer.endsWith('\n'); };
    while (timer.elapsed() < WaitMs && !complete() && socket.state() == QAbstractSocket::ConnectedState) {
        socket.waitForReadyRead(remainingMs(timer, WaitMs));
        answer += socket.readAll();
    }
    answer += socket.readAll();
    return complete() ? answer : QByteArray();
}

QList<QByteArray> rigctldFields(const QByteArray& reply)
{
    QList<QByteArray> fields = QByteArray(reply).replace('\n', ';').split(';');
    fields.removeAll(QByteArray());
    return fields;
}

RigStation::RigStation(const QString& rigsimPath, const QString& logPath, const QStringList& simulatorArguments)
    : m_logPath(logPath)
{
    QStringList arguments = simulatorArguments;
    if (!logPath.isEmpty())
        arguments << QStringLiteral("--log") << logPath;
    m_sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    endWithTest(m_sim);
    m_sim.start(rigsimPath, arguments);
    QElapsedTimer timer;
    timer.start();
    while (!m_sim.canReadLine() && timer.elapsed() < WaitMs && m_sim.state() != QProcess::NotRunning)
        m_sim.waitForReadyRead(remainingMs(timer, WaitMs));
    if (m_sim.canReadLine()) {
        const QString device = QString::fromLocal8Bit(m_sim.readLine()).trimmed();
        if (device.startsWith(QLatin1String("/dev/")))
            m_device = device;
    }
    port = freeLoopbackPort();
}

RigStation::~RigStation()
{
    stopRigctld();
    if (m_sim.state() != QProcess::NotRunning) {
        m_sim.kill();
        m_sim.waitForFinished(WaitMs);
    }
}

bool RigStation::startRigctld(int model, int pollIntervalMs, bool vfoMode)
{
    // The port was free when it was picked, but another program may have taken it since:
    // rigctld then cannot bind it and ends, and it is started again on another port.
    for (int attempt = 0; attempt < RigctldAttempts; ++attempt) {
        if (attempt > 0)
            port = freeLoopbackPort();
        RigServerConfig config;
        config.rigModel = model;
        config.port = port;
        config.pollIntervalMs = pollIntervalMs;
        QStringList args = config.rigctldArguments(model == dummyRigModel ? QString() : m_device);
        if (vfoMode)
            args.prepend(QStringLiteral("-o"));
        m_rigctld = std::make_unique<QProcess>();
        m_rigctld->setStandardOutputFile(QProcess::nullDevice());
        m_rigctld->setStandardErrorFile(QProcess::nullDevice());
        endWithTest(*m_rigctld);
        m_rigctld->start(QStringLiteral("rigctld"), args);
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 2 * WaitMs && m_rigctld->state() != QProcess::NotRunning) {
            // Seen in /proc, not by connecting: rigctld 4.5 closes a client's socket twice, so
            // a probe connection that ends may take the next client's connection with it.
            if (processListensOn(m_rigctld->processId(), port))
                return true;
            QTest::qWait(50);
        }
        stopRigctld();
    }
    return false;
}

void RigStation::stopRigctld()
{
    if (!m_rigctld)
        return;
    m_rigctld->kill();
    m_rigctld->waitForFinished(WaitMs);
    m_rigctld.reset();
}

QByteArray RigStation::control(const QByteArray& line)
{
    m_sim.write(line + '\n');
    QByteArray answer;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < WaitMs) {
        while (m_sim.canReadLine()) {
            const QByteArray got = m_sim.readLine();
            answer += got;
            if (got.startsWith("ok") || got.startsWith("error"))
                return answer;
        }
        if (m_sim.state() == QProcess::NotRunning)
            break;
        m_sim.waitForReadyRead(remainingMs(timer, WaitMs));
    }
    return {};
}

QByteArray RigStation::state()
{
    const QByteArray answer = control("state");
    return answer.left(answer.indexOf('\n'));
}

QByteArray RigStation::log() const
{
    QFile file(m_logPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool RigStation::closeControlAndWait()
{
    m_sim.closeWriteChannel();
    return m_sim.waitForFinished(WaitMs) && m_sim.exitStatus() == QProcess::NormalExit;
}
