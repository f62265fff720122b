#include "support/RigStation.h"

#include "rigserver/RigServerConfig.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>

namespace {
constexpr int WaitMs = 5000;

// A test that crashes takes its simulator and rigctld with it.
void endWithTest(QProcess& process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}
} // namespace

bool loopbackPortListens(int port, const QString& address)
{
    QTcpSocket socket;
    socket.connectToHost(address, quint16(port));
    return socket.waitForConnected(200);
}

int freeLoopbackPort()
{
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
    while (timer.elapsed() < WaitMs && !complete()) {
        socket.waitForReadyRead(100);
        answer += socket.readAll();
    }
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
    while (!m_sim.canReadLine() && timer.elapsed() < WaitMs && m_sim.waitForReadyRead(100)) {
    }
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
    for (int i = 0; i < 50; ++i) {
        if (loopbackPortListens(port))
            return true;
        QTest::qWait(100);
    }
    return false;
}

void RigStation::stopRigctld()
{
    if (!m_rigctld)
        return;
    m_rigctld->kill();
    m_rigctld->waitForFinished(2000);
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
        m_sim.waitForReadyRead(100);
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
