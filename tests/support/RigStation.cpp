#include "support/RigStation.h"

#include "rigserver/RigServerConfig.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

bool loopbackPortListens(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    return socket.waitForConnected(200);
}

int freeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

RigStation::RigStation(const QString& rigsimPath, const QString& logPath) : m_logPath(logPath)
{
    m_sim.start(rigsimPath, {QStringLiteral("--log"), logPath});
    if (m_sim.waitForReadyRead(5000))
        m_device = QString::fromLocal8Bit(m_sim.readLine()).trimmed();
    port = freeLoopbackPort();
}

RigStation::~RigStation()
{
    stopRigctld();
    m_sim.kill();
    m_sim.waitForFinished(1000);
}

bool RigStation::startRigctld(int model, int pollIntervalMs)
{
    RigServerConfig config;
    config.rigModel = model;
    config.port = port;
    config.pollIntervalMs = pollIntervalMs;
    const QStringList args =
        config.rigctldArguments(model == RigServerConfig::SimulatedRigModel ? m_device : QString());
    m_rigctld = std::make_unique<QProcess>();
    m_rigctld->setStandardOutputFile(QProcess::nullDevice());
    m_rigctld->setStandardErrorFile(QProcess::nullDevice());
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
    while (timer.elapsed() < 5000) {
        while (m_sim.canReadLine()) {
            const QByteArray got = m_sim.readLine();
            answer += got;
            if (got.startsWith("ok") || got.startsWith("error"))
                return answer;
        }
        m_sim.waitForReadyRead(100);
    }
    return answer;
}

QByteArray RigStation::log() const
{
    QFile file(m_logPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
