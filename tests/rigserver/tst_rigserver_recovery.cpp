// How the rig server heals its link against real rigctld and the simulated rig: a handshake
// answered wrongly, a rigctld that ends at once, two servers starting at the same moment, the
// simulated rig or rigctld dying or stopped, and the operator's own rigctld going away.
#include "ServerFixture.h"
#include "rigserver/protocol/RigctldDiagnosis.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>

namespace {

// Stands on a port where rigctld is expected: the first connections are answered wrongly in
// one way, the later ones are carried to a real rigctld.
class WrongHandshakeProxy : public QObject {
public:
    WrongHandshakeProxy(QByteArray wrongAnswer, int wrongConnections, int rigctldPort)
        : m_wrongAnswer(std::move(wrongAnswer)), m_wrongConnections(wrongConnections), m_rigctldPort(rigctldPort)
    {
        connect(&m_server, &QTcpServer::newConnection, this, &WrongHandshakeProxy::accept);
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    int port() const { return m_server.serverPort(); }
    int connections = 0;

private:
    void accept()
    {
        while (QTcpSocket* client = m_server.nextPendingConnection()) {
            client->setParent(this);
            if (connections++ < m_wrongConnections)
                answerWrongly(client);
            else
                carry(client);
        }
    }
    void answerWrongly(QTcpSocket* client)
    {
        connect(client, &QTcpSocket::readyRead, client, [this, client] {
            if (!client->readAll().contains('\n'))
                return;
            if (m_wrongAnswer == "close") {
                client->close();
                return;
            }
            client->write(m_wrongAnswer);
            client->disconnect(this);
        });
    }
    void carry(QTcpSocket* client)
    {
        auto* rigctld = new QTcpSocket(client);
        connect(client, &QTcpSocket::readyRead, rigctld, [client, rigctld] { rigctld->write(client->readAll()); });
        connect(rigctld, &QTcpSocket::readyRead, client, [client, rigctld] { client->write(rigctld->readAll()); });
        connect(rigctld, &QTcpSocket::connected, client, [client, rigctld] { rigctld->write(client->readAll()); });
        connect(client, &QTcpSocket::disconnected, rigctld, &QTcpSocket::abort);
        connect(rigctld, &QTcpSocket::disconnected, client, &QTcpSocket::abort);
        rigctld->connectToHost(QHostAddress::LocalHost, quint16(m_rigctldPort));
    }

    QTcpServer m_server;
    QByteArray m_wrongAnswer;
    int m_wrongConnections;
    int m_rigctldPort;
};

// A rigctld for the server to start that notes each start in a file, one line each.
QString countingRigctld(const QString& folder)
{
    const QString path = folder + QStringLiteral("/rigctld");
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write("#!/bin/sh\necho started >> \"$(dirname \"$0\")/starts\"\nexec "
                 + RigProcesses::findRigctld().toLocal8Bit() + " \"$@\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

int startsOf(const QString& folder)
{
    QFile starts(folder + QStringLiteral("/starts"));
    return starts.open(QIODevice::ReadOnly) ? int(starts.readAll().count('\n')) : 0;
}

// The processes this test program started with that name (/proc's 15-character form).
QList<qint64> childrenNamed(const QByteArray& name)
{
    QList<qint64> pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const qsizetype open = text.indexOf('(');
        const qsizetype close = text.lastIndexOf(')');
        if (open < 0 || close < 0 || text.mid(open + 1, close - open - 1) != name.left(15))
            continue;
        const QList<QByteArray> rest = text.mid(close + 2).split(' ');
        if (rest.value(0) != "Z" && rest.value(1).toLongLong() == QCoreApplication::applicationPid())
            pids << pid;
    }
    return pids;
}

qint64 ownRigctldPid(const RigServerConfig& config)
{
    QFile pidFile(RigProcesses::pidFilePath(config));
    return pidFile.open(QIODevice::ReadOnly) ? pidFile.readAll().simplified().split(' ').value(0).toLongLong() : 0;
}

} // namespace

class tst_RigServerRecovery : public ServerTestCase {
    Q_OBJECT
private slots:
    void wrongHandshakeIsTriedAgain_data();
    void wrongHandshakeIsTriedAgain();
    void rigctldThatEndsAtOnceIsStartedAgainWithBackOff();
    void twoServersStartedAtOnceShareOneRigctld();
    void ownSimulatedRigThatDiesIsStartedAgain();
    void ownRigctldStoppedIsReplaced();
    void rigctldOfSomeoneElseStoppedIsReportedWithItsAddress();
    void operatorsRigctldThatEndsIsWaitedFor();
    void refusedSettingsStartNoRig();
};

void tst_RigServerRecovery::wrongHandshakeIsTriedAgain_data()
{
    QTest::addColumn<QByteArray>("wrongAnswer");
    QTest::addColumn<int>("wrongConnections");
    QTest::newRow("chk_vfo not known") << QByteArray("RPRT -11\n") << 2;
    QTest::newRow("first reply a dump_state") << QByteArray("dump_state:;1\n2\n2014\nRPRT 0\n") << 2;
    QTest::newRow("closed at once") << QByteArray("close") << 2;
    // Garbage leaves the handshake unanswered until it times out (5 s): once is enough.
    QTest::newRow("garbage") << QByteArray("\x01\xfe?? ;;;\nRPRT\n\xff\n") << 1;
}

// The default settings (start a rigctld of our own when nothing answers): something answers
// on the port, wrongly at first, then a healthy rigctld does. The server goes on trying and
// uses it; it starts no rigctld of its own meanwhile (the port is taken).
void tst_RigServerRecovery::wrongHandshakeIsTriedAgain()
{
    QFETCH(QByteArray, wrongAnswer);
    QFETCH(int, wrongConnections);
    QVERIFY(f.setUp());
    WrongHandshakeProxy proxy(wrongAnswer, wrongConnections, f.station->port);
    QVERIFY(proxy.listen());
    f.startServer(proxy.port(), true);
    WAIT_ONLINE(f, 30000);
    QCOMPARE(proxy.connections, wrongConnections + 1);
    QCOMPARE(f.rig()->VfoAFreq(), 14074000);
    QVERIFY(!f.server->ownsRigctld());
}

// A rig model rigctld cannot drive makes it end at once: it is started again, each time a
// little later, and the reason shown is rigctld's own.
void tst_RigServerRecovery::rigctldThatEndsAtOnceIsStartedAgainWithBackOff()
{
    QVERIFY(f.setUp(false));
    const QString rigctld = countingRigctld(f.dir->path());
    QVERIFY(!rigctld.isEmpty());
    RigServerConfig config = f.config(freeLoopbackPort(), true);
    config.rigModel = 999999;
    config.device = QStringLiteral("/dev/null");
    QElapsedTimer sinceConnect;
    sinceConnect.start();
    f.startServer(config, rigctld);
    QTRY_VERIFY_WITH_TIMEOUT(startsOf(f.dir->path()) >= 4, 30000);
    // The back-off before the 2nd, 3rd and 4th start: 250 + 500 + 1000 ms at the least
    // (started again at once, four starts take a few tens of milliseconds).
    QVERIFY2(sinceConnect.elapsed() >= 1750, qPrintable(QString::number(sinceConnect.elapsed())));
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->StatusStr(),
                              QStringLiteral("rigctld ended: Unknown rig num 999999, or initialization error. "
                                             "Please check with --list option."),
                              10000);
    QCOMPARE(f.rig()->Status(), RigStatus::NotResponding);
}

// Two panels started at the same moment on the default settings: both find the port free and
// start a rigctld; the one whose rigctld loses the port uses the one answering there.
void tst_RigServerRecovery::twoServersStartedAtOnceShareOneRigctld()
{
    QVERIFY(f.setUp(false));
    const QString rigctld = countingRigctld(f.dir->path());
    const RigServerConfig config = f.config(freeLoopbackPort(), true);
    config.save(f.configPath());
    RigctldServer::Options options;
    options.configPath = f.configPath();
    options.rigsimPath = ServerFixture::rigsimPath();
    options.rigctldPath = rigctld;
    auto first = std::make_unique<RigctldServer>(options);
    auto second = std::make_unique<RigctldServer>(options);
    first->connectToServer();
    second->connectToServer();
    QTRY_VERIFY_WITH_TIMEOUT(first->online() && second->online(), 30000);
    QCOMPARE(int(first->ownsRigctld()) + int(second->ownsRigctld()), 1);
    const int starts = startsOf(f.dir->path());
    QVERIFY2(starts <= 2, qPrintable(QString::number(starts)));
    // Restarting the losing one's rigctld again and again would show here.
    QTest::qWait(3000);
    QCOMPARE(startsOf(f.dir->path()), starts);
    QVERIFY(first->online() && second->online());
    QCOMPARE(childrenNamed("rigctld").size(), 1);
    QCOMPARE(childrenNamed("kestrune-rigsim").size(), 2); // the station's and the owner's
    second.reset();
    first.reset();
}

void tst_RigServerRecovery::ownSimulatedRigThatDiesIsStartedAgain()
{
    QVERIFY(f.setUp(false));
    f.startServer(freeLoopbackPort(), true);
    WAIT_ONLINE(f, 15000);
    QList<qint64> simulators = childrenNamed("kestrune-rigsim");
    simulators.removeAll(f.station->simulator().processId());
    QCOMPARE(simulators.size(), 1);
    f.rig()->SetVfoAFreq(7012340);
    QTRY_VERIFY_WITH_TIMEOUT(askRigctld(f.server->config().port, ";f VFOA").contains("7012340"), 5000);
    ::kill(pid_t(simulators.first()), SIGKILL);
    QTRY_VERIFY_WITH_TIMEOUT(!f.server->online(), 10000);
    WAIT_ONLINE(f, 20000);
    QCOMPARE(f.rig()->VfoAFreq(), 14074000); // a fresh simulated rig
    simulators = childrenNamed("kestrune-rigsim");
    simulators.removeAll(f.station->simulator().processId());
    QCOMPARE(simulators.size(), 1);
    QCOMPARE(childrenNamed("rigctld").size(), 1);
}

// A stopped rigctld answers nothing and keeps its port until killed: ours is replaced.
void tst_RigServerRecovery::ownRigctldStoppedIsReplaced()
{
    QVERIFY(f.setUp(false));
    const RigServerConfig config = f.config(freeLoopbackPort(), true);
    f.startServer(config);
    WAIT_ONLINE(f, 15000);
    const qint64 stopped = ownRigctldPid(config);
    QVERIFY(stopped > 0);
    QStringList texts;
    connect(f.server.get(), &RigControlServer::statusChange, this, [&] { texts << f.rig()->StatusStr(); });
    QCOMPARE(::kill(pid_t(stopped), SIGSTOP), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!f.server->online(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(ownRigctldPid(config) > 0 && ownRigctldPid(config) != stopped, 20000);
    WAIT_ONLINE(f, 20000);
    QVERIFY(RigProcesses::rigctldGone(stopped));
    const QString replaced =
        QStringLiteral("rigctld at 127.0.0.1:%1 was stopped and answered nothing: starting it again").arg(config.port);
    QVERIFY2(texts.contains(replaced), qPrintable(texts.join(QLatin1Char('|'))));
}

// A new panel finds the operator's rigctld stopped: it says so with its address, leaves it
// alone and starts no rigctld of its own; once it runs again, it is used.
void tst_RigServerRecovery::rigctldOfSomeoneElseStoppedIsReportedWithItsAddress()
{
    QVERIFY(f.setUp());
    const qint64 operators = childrenNamed("rigctld").value(0);
    QVERIFY(operators > 0);
    QCOMPARE(::kill(pid_t(operators), SIGSTOP), 0);
    f.startServer(f.station->port, true);
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->StatusStr(),
                              QStringLiteral("rigctld at 127.0.0.1:%1 does not answer").arg(f.station->port), 20000);
    QVERIFY(!f.server->ownsRigctld());
    QCOMPARE(childrenNamed("rigctld"), QList<qint64>{operators});
    QCOMPARE(::kill(pid_t(operators), SIGCONT), 0);
    WAIT_ONLINE(f, 30000);
    QVERIFY(!f.server->ownsRigctld());
}

// With the default settings the panel uses the operator's rigctld; when it ends, the panel
// waits for it, offline with the rig's last values, and never puts a rig of its own there.
void tst_RigServerRecovery::operatorsRigctldThatEndsIsWaitedFor()
{
    QVERIFY(f.setUp());
    QVERIFY(f.station->controlOk("freq-a 7012340"));
    f.startServer(f.station->port, true);
    WAIT_ONLINE(f, 10000);
    QCOMPARE(f.rig()->VfoAFreq(), 7012340);
    f.station->stopRigctld();
    const QString waiting =
        QStringLiteral("Nothing answers at 127.0.0.1:%1: waiting for the rigctld there to come back")
            .arg(f.station->port);
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->StatusStr(), waiting, 10000);
    // It has found the port free and went on waiting.
    QVERIFY(!f.server->ownsRigctld());
    QVERIFY(!loopbackPortListens(f.station->port));
    QCOMPARE(f.rig()->Status(), RigStatus::NotResponding);
    QCOMPARE(f.rig()->VfoAFreq(), 7012340);
    QVERIFY(childrenNamed("rigctld").isEmpty());

    QVERIFY(f.station->startRigctld(RigServerConfig::SimulatedRigModel, ServerFixture::PollMs));
    QVERIFY(f.station->controlOk("freq-a 7012350"));
    WAIT_ONLINE(f, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoAFreq(), 7012350, 5000);
    QVERIFY(!f.server->ownsRigctld());
}

// Port 0 in rigserver.ini: no rigctld on port 1 nor the simulated rig on the default port;
// offline with the reason, until settings that hold are applied.
void tst_RigServerRecovery::refusedSettingsStartNoRig()
{
    QVERIFY(f.setUp(false));
    QVERIFY(writeFile(f.configPath(), "[rigctld]\nport=0\n"));
    RigctldServer::Options options;
    options.configPath = f.configPath();
    options.rigsimPath = ServerFixture::rigsimPath();
    f.server = std::make_unique<RigctldServer>(options);
    QSignalSpy status(f.server.get(), &RigControlServer::statusChange);
    f.server->connectToServer();
    const QString refused =
        QStringLiteral("The rig server settings in %1 are refused: [rigctld] port=0 (a whole number "
                       "from 1 to 65535). The rig stays offline until that is corrected.")
            .arg(f.configPath());
    QCOMPARE(f.rig()->StatusStr(), refused);
    QCOMPARE(f.rig()->Status(), RigStatus::NotResponding);
    QTRY_VERIFY_WITH_TIMEOUT(!status.isEmpty(), 5000);
    QVERIFY(!f.server->connecting());
    QVERIFY(!f.server->ownsRigctld());
    QVERIFY(childrenNamed("rigctld").isEmpty());
    QCOMPARE(childrenNamed("kestrune-rigsim"), QList<qint64>{f.station->simulator().processId()});
    QCOMPARE(readFile(f.configPath()), QByteArray("[rigctld]\nport=0\n"));

    QCOMPARE(f.server->applyConfig(f.config(freeLoopbackPort(), true)), QString());
    WAIT_ONLINE(f, 15000);
    QCOMPARE(f.rig()->StatusStr(), QStringLiteral("Rig online"));
}

QTEST_GUILESS_MAIN(tst_RigServerRecovery)
#include "tst_rigserver_recovery.moc"
