#pragma once

// What the rig server tests against rigctld and the simulated rig share: a folder of their
// own, the simulated rig with rigctld in front of it, the server under test with its
// settings file, and a watch on the event loop (it must keep turning).
#include "riglink/RigError.h"
#include "riglink/RigStates.h"
#include "rigserver/connection/RigProcesses.h"
#include "rigserver/connection/RigctldTrace.h"
#include "rigserver/server/RigctldServer.h"
#include "support/RigStation.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

inline ByteArrayVariant bytes(const QByteArray& b)
{
    return ByteArrayVariant::fromBytes(b);
}

class ServerFixture {
public:
    static constexpr int PollMs = 200;

    // Call from initTestCase; false (after QSKIP) when rigctld or the simulator is missing.
    static QString rigsimPath()
    {
        return qEnvironmentVariable("KESTRUNE_BIN_DIR") + QStringLiteral("/rigsim/kestrune-rigsim");
    }
    static bool available() { return !RigProcesses::findRigctld().isEmpty() && QFileInfo(rigsimPath()).isExecutable(); }

    // A simulator (and rigctld in front of it unless withRigctld is false).
    bool setUp(bool withRigctld = true, bool vfoMode = false, const QStringList& simulatorArguments = {})
    {
        dir = std::make_unique<QTemporaryDir>();
        qputenv("XDG_RUNTIME_DIR", dir->path().toLocal8Bit());
        station =
            std::make_unique<RigStation>(rigsimPath(), dir->filePath(QStringLiteral("cat.log")), simulatorArguments);
        if (!station->ready())
            return false;
        if (withRigctld && !station->startRigctld(RigServerConfig::SimulatedRigModel, PollMs, vfoMode))
            return false;
        m_largestGapMs = 0;
        m_sinceTick.start();
        m_ticker.setInterval(50);
        QObject::connect(&m_ticker, &QTimer::timeout,
                         [this] { m_largestGapMs = std::max(m_largestGapMs, m_sinceTick.restart()); });
        m_ticker.start();
        return true;
    }

    // The largest gap between the 50 ms ticks since setUp.
    qint64 tearDown()
    {
        m_ticker.stop();
        QObject::disconnect(&m_ticker, nullptr, nullptr, nullptr);
        server.reset();
        trace.reset();
        station.reset();
        dir.reset();
        return m_largestGapMs;
    }

    QString configPath() const { return dir->filePath(QStringLiteral("rigserver.ini")); }

    RigServerConfig config(int port, bool startRigctld = false) const
    {
        RigServerConfig config;
        config.port = port;
        config.pollIntervalMs = PollMs;
        config.startRigctld = startRigctld;
        return config;
    }

    // Creates the server on this configuration and connects it (which may raise RigError).
    void startServer(const RigServerConfig& config, const QString& rigctldPath = QString())
    {
        config.save(configPath());
        RigctldServer::Options options;
        options.configPath = configPath();
        options.rigsimPath = rigsimPath();
        options.rigctldPath = rigctldPath;
        options.trace = trace;
        server = std::make_unique<RigctldServer>(options);
        server->connectToServer();
    }
    void startServer(int port, bool startRigctld = false) { startServer(config(port, startRigctld)); }

    std::shared_ptr<IRigX> rig() { return server->FirstRig(); }
    QByteArray logSince(qsizetype mark) const { return station->log().mid(mark); }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<RigStation> station;
    std::unique_ptr<RigctldServer> server;
    std::shared_ptr<RigctldTrace> trace; // set before startServer: the server writes its trace there

private:
    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    qint64 m_largestGapMs = 0;
};

// The base of each test program against rigctld: skips it when rigctld or the simulator is
// missing, and after each test ends the fixture and checks the event loop kept turning.
class ServerTestCase : public QObject {
    Q_OBJECT
protected:
    ServerFixture f;

private slots:
    void initTestCase()
    {
        if (!ServerFixture::available())
            QSKIP("rigctld is not installed or kestrune-rigsim is not built");
    }
    void cleanup()
    {
        const qint64 gapMs = f.tearDown();
        QVERIFY2(gapMs < 1000, qPrintable(QStringLiteral("event loop stalled %1 ms").arg(gapMs)));
    }
};

#define WAIT_ONLINE(fixture, timeoutMs) QTRY_VERIFY_WITH_TIMEOUT((fixture).server->online(), timeoutMs)
