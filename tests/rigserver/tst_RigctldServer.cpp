// The rig server against a real rigctld and the simulated rig on loopback.
#include "riglink/RigError.h"
#include "riglink/RigStates.h"
#include "rigserver/RigProcesses.h"
#include "rigserver/RigServerDialog.h"
#include "rigserver/RigctldServer.h"
#include "support/RigStation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Both the simulator's rigctld (in init) and the server's config (in startServer) use this
// interval, so the latency bound in frequencyChangeReachesCacheAndEvent is 200 + 60 = 260 ms.
constexpr int PollMs = 200;
// What a change may take beyond one poll interval: the simulator taking the control line,
// and the poll round on loopback before the frequency read reaches the rig.
constexpr int LatencyMarginMs = 60;

// Forwards a client to rigctld and can slip extra bytes into what the client receives.
class InjectingProxy : public QObject {
public:
    // Listening on port 0 lets the system pick a free loopback port, which port() reports. Each
    // new connection replaces m_client and gets its own upstream socket, parented to that client
    // so both go away together.
    explicit InjectingProxy(int upstreamPort) : m_upstreamPort(upstreamPort)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            m_client = m_server.nextPendingConnection();
            m_upstream = new QTcpSocket(m_client);
            // Each forwarding lambda uses the opposite socket as its context object, so the
            // connection ends when either socket is destroyed and no write reaches a deleted
            // socket.
            connect(m_client, &QTcpSocket::readyRead, m_upstream, [this] { m_upstream->write(m_client->readAll()); });
            connect(m_upstream, &QTcpSocket::readyRead, m_client, [this] { m_client->write(m_upstream->readAll()); });
            m_upstream->connectToHost(QHostAddress::LocalHost, quint16(m_upstreamPort));
            // This blocks inside the slot for up to one second while rigctld accepts, so
            // forwarding starts only once the upstream link is up or the wait has run out.
            m_upstream->waitForConnected(1000);
        });
    }
    int port() const { return m_server.serverPort(); }
    // The injected bytes go straight to the client and interleave with the replies forwarded from
    // rigctld. Before any client has connected, or after its socket is gone, nothing is written.
    void inject(const QByteArray& bytes)
    {
        if (m_client)
            m_client->write(bytes);
    }

private:
    int m_upstreamPort;
    QTcpServer m_server;
    // QPointer becomes null when the client socket is deleted, which is what makes the check in
    // inject meaningful.
    QPointer<QTcpSocket> m_client;
    QTcpSocket* m_upstream = nullptr;
};

// Wraps raw bytes in the variant type that SendRigCommand and the customReply event carry, so
// tables can compare bytes directly.
ByteArrayVariant bytes(const QByteArray& b)
{
    return ByteArrayVariant::fromBytes(b);
}

} // namespace

// Each test gets a fresh temporary directory and a simulator with rigctld started in init; the
// server under test is built only when the test calls startServer. cleanup tears these down in
// reverse order and fails the test if the event loop stalled.
class tst_RigctldServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void frequencyChangeReachesCacheAndEvent();
    void vfoStateTable_data();
    void vfoStateTable();
    void writesReachTheRig_data();
    void writesReachTheRig();
    void splitOffOnVfoBEndsSplit();
    void powerQueryAndSetRoundTrip();
    void hostileHeaderBytesReachTheRigAsBytes();
    void writesWhileOfflineRaise();
    void rigctldKilledAndRestarted();
    void silentRigForTenSeconds();
    void garbageOnTheSocket();
    void dummyRigNeverAnswersCustomCommands();
    void ownRigctldStartsAndStops();
    void settingsWindowAppliesAtOnce();

private:
    void startServer(int port, bool startRigctld = false);
    // FirstRig is the only rig these tests drive; the paramsChange handler filters on rig number
    // 1.
    std::shared_ptr<IRigX> rig() { return m_server->FirstRig(); }
    // QTRY polls online() while letting the event loop run, so the server's sockets and timers
    // keep working during the wait.
    void waitOnline(int timeoutMs = 10000) { QTRY_VERIFY_WITH_TIMEOUT(m_server->online(), timeoutMs); }

    QString m_rigsimPath;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RigStation> m_station;
    std::unique_ptr<RigctldServer> m_server;

    // The event loop must keep turning: the largest gap between 50 ms ticks.
    QTimer m_stallTicker;
    // Restarted on every tick, so its elapsed time is the gap since the previous tick.
    QElapsedTimer m_sinceTick;
    qint64 m_largestGapMs = 0;
};

// Missing rigctld or an unbuilt simulator skips the whole test case rather than failing it. When
// KESTRUNE_BIN_DIR is unset, the path starts at the root.
void tst_RigctldServer::initTestCase()
{
    if (RigProcesses::findRigctld().isEmpty())
        QSKIP("rigctld is not installed");
    m_rigsimPath = qEnvironmentVariable("KESTRUNE_BIN_DIR") + QStringLiteral("/rigsim/kestrune-rigsim");
    if (!QFileInfo(m_rigsimPath).isExecutable())
        QSKIP("kestrune-rigsim is not built");
    m_stallTicker.setInterval(50);
    // Each tick stores the time since the last tick and restarts the clock. A tick arriving 1200
    // ms after the previous one means the loop was blocked about 1150 ms past the 50 ms interval,
    // and cleanup then fails.
    connect(&m_stallTicker, &QTimer::timeout, this,
            [this] { m_largestGapMs = std::max(m_largestGapMs, m_sinceTick.restart()); });
}

void tst_RigctldServer::init()
{
    // A new directory per test keeps cat.log and rigserver.ini from one test out of the next.
    m_dir = std::make_unique<QTemporaryDir>();
    m_station = std::make_unique<RigStation>(m_rigsimPath, m_dir->filePath(QStringLiteral("cat.log")));
    QVERIFY(m_station->ready());
    // rigctld for the simulated rig polls at the same interval the server is configured with.
    QVERIFY(m_station->startRigctld(RigServerConfig::SimulatedRigModel, PollMs));
    // The gap measurement starts only after the station is up, so the blocking startup of the
    // simulator and rigctld is not counted as a stall.
    m_largestGapMs = 0;
    m_sinceTick.start();
    m_stallTicker.start();
}

void tst_RigctldServer::cleanup()
{
    // Stopping the ticker first leaves the teardown's blocking out of the measured gaps.
    m_stallTicker.stop();
    // The server goes first because it is connected to the station's rigctld. The directory goes
    // last because both the server and the station write their files there.
    m_server.reset();
    m_station.reset();
    m_dir.reset();
    QVERIFY2(m_largestGapMs < 1000, qPrintable(QStringLiteral("event loop stalled %1 ms").arg(m_largestGapMs)));
}

// The config is saved to rigserver.ini before the server is built with that path, so the file
// exists when the server starts. settingsWindowAppliesAtOnce later reads the same file back.
void tst_RigctldServer::startServer(int port, bool startRigctld)
{
    RigServerConfig config;
    config.port = port;
    config.pollIntervalMs = PollMs;
    config.startRigctld = startRigctld;
    RigctldServer::Options options;
    options.configPath = m_dir->filePath(QStringLiteral("rigserver.ini"));
    options.rigsimPath = m_rigsimPath;
    QVERIFY(config.save(options.configPath));
    m_server = std::make_unique<RigctldServer>(options);
    m_server->connectToServer();
}

void tst_RigctldServer::frequencyChangeReachesCacheAndEvent()
{
    startServer(m_station->port);
    QSignalSpy status(m_server.get(), &RigControlServer::statusChange);
    waitOnline();
    // Going online must raise exactly one statusChange, not a burst.
    QCOMPARE(status.count(), 1);
    QCOMPARE(rig()->VfoAFreq(), 14074000);
    QCOMPARE(rig()->VfoBFreq(), 14076000);

    // Changes at different points of the poll cycle; each must be seen by the next poll.
    QElapsedTimer clock;
    clock.start();
    std::int32_t expectedHz = 0;
    qint64 seenMs = -1;
    int eventParams = 0;
    QObject receiver;
    // Only the first paramsChange for rig 1 whose snapshot already holds the expected frequency is
    // recorded. The local receiver is the context object, so the connection ends with the
    // function, before the captured locals go out of scope.
    connect(m_server.get(), &RigControlServer::paramsChange, &receiver, [&](int rigNumber, int params) {
        if (rigNumber == 1 && seenMs < 0 && m_server->snapshot().freqAHz == expectedHz) {
            seenMs = clock.elapsed();
            eventParams = params;
        }
    });
    qint64 worstMs = 0;
    for (int i = 0; i < 12; ++i) {
        // The wait is PollMs + (37·i mod 200): 200 ms for i=0, 222 for i=6, 207 for i=11. Each
        // change therefore lands at a different offset within the poll cycle.
        QTest::qWait(PollMs + 37 * i % PollMs);
        expectedHz = 7000000 + 1000 * i;
        seenMs = -1;
        // The time is taken before the control line goes out, so the measured latency includes the
        // simulator taking the line.
        const qint64 changedMs = clock.elapsed();
        // The simulator's control reply ends in "ok\n" when it took the line.
        QVERIFY(m_station->control("freq-a " + QByteArray::number(expectedHz)).endsWith("ok\n"));
        QTRY_VERIFY_WITH_TIMEOUT(seenMs >= 0, 3000);
        QVERIFY(eventParams & RigParam::FreqA);
        QCOMPARE(rig()->VfoAFreq(), expectedHz);
        worstMs = std::max(worstMs, seenMs - changedMs);
    }
    qInfo("slowest rig change seen after %lld ms (poll interval %d ms)", worstMs, PollMs);
    // Every one of the 12 changes must be seen within one poll interval plus the margin, 260 ms.
    QVERIFY2(worstMs <= PollMs + LatencyMarginMs, qPrintable(QStringLiteral("%1 ms").arg(worstMs)));
}

void tst_RigctldServer::vfoStateTable_data()
{
    QTest::addColumn<QByteArray>("rx");
    QTest::addColumn<QByteArray>("tx");
    QTest::addColumn<int>("vfoState");
    QTest::addColumn<int>("splitState");
    // The four rows cover every rx/tx pair. Split is on exactly when rx and tx differ, and each
    // pair has its own VfoState value.
    QTest::newRow("A alone") << QByteArray("a") << QByteArray("a") << 128 << RigState::SplitOff;
    QTest::newRow("split A/B") << QByteArray("a") << QByteArray("b") << 256 << RigState::SplitOn;
    QTest::newRow("split B/A") << QByteArray("b") << QByteArray("a") << 512 << RigState::SplitOn;
    QTest::newRow("B alone") << QByteArray("b") << QByteArray("b") << 1024 << RigState::SplitOff;
}

void tst_RigctldServer::vfoStateTable()
{
    QFETCH(QByteArray, rx);
    QFETCH(QByteArray, tx);
    QFETCH(int, vfoState);
    QFETCH(int, splitState);
    startServer(m_station->port);
    waitOnline();
    QVERIFY(m_station->control("rx " + rx).endsWith("ok\n"));
    QVERIFY(m_station->control("tx " + tx).endsWith("ok\n"));
    // QTRY is needed because the cache learns of the simulator's change only on a later poll.
    QTRY_COMPARE_WITH_TIMEOUT(rig()->VfoState(), vfoState, 3000);
    QCOMPARE(rig()->SplitState(), splitState);
}

void tst_RigctldServer::writesReachTheRig_data()
{
    QTest::addColumn<QByteArray>("before");  // simulator control line, or empty
    QTest::addColumn<int>("beforeVfoState"); // what the cache must show before writing
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("cat");      // what the rig must receive
    QTest::addColumn<QByteArray>("rigState"); // and its state after

    // cat is searched for in the simulator's CAT log; rigState is a substring of the simulator's
    // state text.
    QTest::newRow("VFO A frequency") << QByteArray() << 128 << QByteArray("VfoAFreq") << 7001000
                                     << QByteArray("FA00007001000;") << QByteArray("freq-a=7001000");
    QTest::newRow("VFO B frequency") << QByteArray() << 128 << QByteArray("VfoBFreq") << 7002000
                                     << QByteArray("FB00007002000;") << QByteArray("freq-b=7002000");
    QTest::newRow("select B") << QByteArray() << 128 << QByteArray("VfoState") << RigState::SelectVfoB
                              << QByteArray("FR1;") << QByteArray("rx=b");
    // Selecting A needs the rig on B first, or the write would change nothing. The same holds for
    // "split off", which starts from tx b.
    QTest::newRow("select A") << QByteArray("rx b") << 512 << QByteArray("VfoState") << RigState::SelectVfoA
                              << QByteArray("FR0;") << QByteArray("rx=a");
    QTest::newRow("split on") << QByteArray() << 128 << QByteArray("SplitState") << RigState::SplitOn
                              << QByteArray("FT1;") << QByteArray("rx=a tx=b");
    QTest::newRow("split off") << QByteArray("tx b") << 256 << QByteArray("SplitState") << RigState::SplitOff
                               << QByteArray("FT0;") << QByteArray("rx=a tx=a");
    QTest::newRow("mode CW") << QByteArray() << 128 << QByteArray("RigMode") << RigParam::ModeCwUpper
                             << QByteArray("MD3;") << QByteArray("mode=3");
}

void tst_RigctldServer::writesReachTheRig()
{
    QFETCH(QByteArray, before);
    QFETCH(int, beforeVfoState);
    QFETCH(QByteArray, property);
    QFETCH(int, value);
    QFETCH(QByteArray, cat);
    QFETCH(QByteArray, rigState);

    startServer(m_station->port);
    waitOnline();
    if (!before.isEmpty())
        QVERIFY(m_station->control(before).endsWith("ok\n"));
    // Waiting until the cache shows the starting state means the write is made against a cache
    // that already reflects the before line.
    QTRY_COMPARE_WITH_TIMEOUT(rig()->VfoState(), beforeVfoState, 3000);

    // Only log bytes written after this point are searched, so CAT text from earlier polls cannot
    // satisfy the check.
    const qsizetype logBefore = m_station->log().size();
    // Any property not named here falls through to SetRigMode, which is the only remaining row.
    if (property == "VfoAFreq")
        rig()->SetVfoAFreq(value);
    else if (property == "VfoBFreq")
        rig()->SetVfoBFreq(value);
    else if (property == "VfoState")
        rig()->SetVfoState(value);
    else if (property == "SplitState")
        rig()->SetSplitState(value);
    else
        rig()->SetRigMode(value);
    QTRY_VERIFY_WITH_TIMEOUT(m_station->log().mid(logBefore).contains(cat), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(m_station->state().contains(rigState), 3000);
}

// Turning split off while receiving on B must leave both rx and tx on B (VfoBB), not move the rig
// back to A.
void tst_RigctldServer::splitOffOnVfoBEndsSplit()
{
    startServer(m_station->port);
    waitOnline();
    // The control replies are not checked here; the QTRY on VfoState below shows both lines took
    // effect.
    m_station->control("rx b");
    m_station->control("tx a");
    QTRY_COMPARE_WITH_TIMEOUT(rig()->VfoState(), RigState::VfoBA, 3000);

    rig()->SetSplitState(RigState::SplitOff);
    QTRY_VERIFY_WITH_TIMEOUT(m_station->state().contains("rx=b tx=b"), 3000);
    QTRY_COMPARE_WITH_TIMEOUT(rig()->VfoState(), RigState::VfoBB, 3000);
    QCOMPARE(rig()->SplitState(), RigState::SplitOff);
}

void tst_RigctldServer::powerQueryAndSetRoundTrip()
{
    startServer(m_station->port);
    waitOnline();
    QSignalSpy replies(m_server.get(), &RigControlServer::customReply);

    // The arguments are the command, the reply length in bytes, and the end byte. customReply
    // carries the rig number, the command, and the rig's reply; the simulator starts with power
    // 050.
    rig()->SendRigCommand(bytes("EX048;"), 9, bytes(";"));
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 1, 3000);
    QCOMPARE(replies.at(0).at(0).toInt(), 1);
    QCOMPARE(replies.at(0).at(1).value<ByteArrayVariant>(), bytes("EX048;"));
    QCOMPARE(replies.at(0).at(2).value<ByteArrayVariant>(), bytes("EX048050;"));

    // A set has no answer; the query after it sees the new value.
    rig()->SendRigCommand(bytes("EX048100;"), 0, bytes(";"));
    rig()->SendRigCommand(bytes("EX048;"), 9, bytes(";"));
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 2, 10000);
    QCOMPARE(replies.at(1).at(1).value<ByteArrayVariant>(), bytes("EX048;"));
    QCOMPARE(replies.at(1).at(2).value<ByteArrayVariant>(), bytes("EX048100;"));
    QVERIFY(m_station->state().contains("power=100"));

    // By count rather than by end byte.
    rig()->SendRigCommand(bytes("EX048;"), 9, ByteArrayVariant());
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 3, 3000);
    QCOMPARE(replies.at(2).at(2).value<ByteArrayVariant>(), bytes("EX048100;"));
}

// The command holds a newline, a space, and a backslash, and rigctld reads its commands line by
// line. The whole string must appear in the rig's log as one piece.
void tst_RigctldServer::hostileHeaderBytesReachTheRigAsBytes()
{
    startServer(m_station->port);
    waitOnline();
    const QByteArray hostile("EX\n \\048;");
    rig()->SendRigCommand(bytes(hostile), 9, bytes(";"));
    QTRY_VERIFY_WITH_TIMEOUT(m_station->log().contains(hostile), 3000);

    // rigctld ran nothing else from those bytes: the link is still in step.
    QSignalSpy replies(m_server.get(), &RigControlServer::customReply);
    rig()->SendRigCommand(bytes("EX048;"), 9, bytes(";"));
    QTRY_VERIFY_WITH_TIMEOUT(!replies.isEmpty(), 5000);
    // The follow-up query still reads the simulator's 050, and a VFO B change is still picked up,
    // so replies still match their commands.
    QCOMPARE(replies.last().at(2).value<ByteArrayVariant>(), bytes("EX048050;"));
    m_station->control("freq-b 7030000");
    QTRY_COMPARE_WITH_TIMEOUT(rig()->VfoBFreq(), 7030000, 3000);
    QVERIFY(m_server->online());
}

// Going offline keeps the last values readable, makes writes throw RigError, and silently drops
// custom commands. After reconnecting, neither kind may reach the rig.
void tst_RigctldServer::writesWhileOfflineRaise()
{
    startServer(m_station->port);
    waitOnline();
    m_station->stopRigctld();
    QTRY_VERIFY_WITH_TIMEOUT(!m_server->online(), 5000);
    QCOMPARE(rig()->VfoAFreq(), 14074000); // the last values read stay
    QVERIFY_THROWS_EXCEPTION(RigError, rig()->SetVfoAFreq(7000000));
    QVERIFY_THROWS_EXCEPTION(RigError, rig()->SetSplitState(RigState::SplitOn));
    rig()->SendRigCommand(bytes("EX048;"), 9, bytes(";")); // dropped, never sent later

    const qsizetype logBefore = m_station->log().size();
    QVERIFY(m_station->startRigctld(RigServerConfig::SimulatedRigModel, PollMs));
    waitOnline(15000);
    // Three poll intervals give any write kept from the offline period time to show up in the log
    // before its absence is checked.
    QTest::qWait(3 * PollMs);
    QVERIFY(!m_station->log().mid(logBefore).contains("FA00007000000;"));
    QVERIFY(!m_station->log().mid(logBefore).contains("EX048;"));
}

// The spy starts while online, so one change to offline and one back must be all there is. Extra
// flapping would raise the counts.
void tst_RigctldServer::rigctldKilledAndRestarted()
{
    startServer(m_station->port);
    waitOnline();
    QSignalSpy status(m_server.get(), &RigControlServer::statusChange);
    m_station->stopRigctld();
    QTRY_VERIFY_WITH_TIMEOUT(!m_server->online(), 5000);
    QCOMPARE(status.count(), 1);
    QVERIFY(m_station->startRigctld(RigServerConfig::SimulatedRigModel, PollMs));
    waitOnline(15000);
    QCOMPARE(status.count(), 2);
    m_station->control("freq-a 3573000");
    QTRY_COMPARE_WITH_TIMEOUT(rig()->VfoAFreq(), 3573000, 3000);
}

// "silent on" makes the simulator stop answering. The server must notice within 6 s and stay
// offline for a full 10 s from the start of the silence.
void tst_RigctldServer::silentRigForTenSeconds()
{
    startServer(m_station->port);
    waitOnline();
    QElapsedTimer silence;
    silence.start();
    m_station->control("silent on");
    QTRY_VERIFY_WITH_TIMEOUT(!m_server->online(), 6000);
    // This waits out whatever remains of the 10 s, clamped at zero: if offline was seen at 4200
    // ms, the wait is 5800 ms.
    QTest::qWait(int(std::max<qint64>(0, 10000 - silence.elapsed())));
    QVERIFY(!m_server->online());
    // The frequency changes while the rig is silent, so the value read after recovery must be new,
    // not a cached one.
    m_station->control("freq-a 10136000");
    m_station->control("silent off");
    waitOnline(20000);
    QTRY_COMPARE_WITH_TIMEOUT(rig()->VfoAFreq(), 10136000, 3000);
}

void tst_RigctldServer::garbageOnTheSocket()
{
    // The server talks to the proxy, not to rigctld, so the injected bytes arrive mixed with
    // genuine replies.
    InjectingProxy proxy(m_station->port);
    startServer(proxy.port());
    waitOnline();
    QSignalSpy status(m_server.get(), &RigControlServer::statusChange);
    // Whole garbage lines, and a line left unfinished that runs into the next real reply.
    static const char garbage[] = "garbage ;; RPRT 0\n\xFF\xFE\x00junk\nget_freq: VFOA;Frequency: 1;RP\nRPRT -1\nRPRT";
    for (int i = 0; i < 20; ++i) {
        // Using sizeof - 1 drops only the terminating null and keeps the embedded \x00, which a
        // plain char* constructor would stop at. The 20 rounds at 100 ms span about 2 s, or some
        // ten polls.
        proxy.inject(QByteArray(garbage, sizeof garbage - 1));
        QTest::qWait(PollMs / 2);
    }
    m_station->control("freq-a 18100000");
    QTRY_COMPARE_WITH_TIMEOUT(rig()->VfoAFreq(), 18100000, 5000);
    waitOnline(10000);
    // The spy started while online, so an even count means every change to offline was followed by
    // a return to online.
    QVERIFY(status.count() % 2 == 0); // whatever went offline came back
}

void tst_RigctldServer::dummyRigNeverAnswersCustomCommands()
{
    m_station->stopRigctld();
    // Model 1 is the one the power-path table calls Hamlib's dummy rig.
    QVERIFY(m_station->startRigctld(1, PollMs));
    startServer(m_station->port);
    waitOnline();
    QCOMPARE(rig()->VfoState(), RigState::VfoAA); // the dummy says "Main"
    QSignalSpy replies(m_server.get(), &RigControlServer::customReply);
    // The 14-byte raw read gets no answer from the dummy. The frequency set after it must still go
    // through, showing the request queue is not stuck behind it.
    rig()->SendRigCommand(bytes("FA;"), 14, bytes(";"));
    rig()->SetVfoAFreq(145100000);
    QTRY_COMPARE_WITH_TIMEOUT(rig()->VfoAFreq(), 145100000, 3000);
    // Polls go on past the unanswered command, and no reply event comes.
    m_station->stopRigctld();
    QTRY_VERIFY_WITH_TIMEOUT(!m_server->online(), 5000);
    // The spy is checked only after rigctld has gone, so a reply arriving late would also have
    // been counted.
    QVERIFY(replies.isEmpty());
}

void tst_RigctldServer::ownRigctldStartsAndStops()
{
    // The server's own rigctld gets a port apart from the station's, so stopping it is seen on
    // that port alone.
    const int port = freeLoopbackPort();
    startServer(port, true);
    QVERIFY(m_server->ownsRigctld());
    waitOnline(15000);
    QCOMPARE(rig()->VfoAFreq(), 14074000);
    // Destroying the server must stop the rigctld it started; nothing may listen on the port
    // afterwards.
    m_server.reset();
    QVERIFY(!loopbackPortListens(port));
}

void tst_RigctldServer::settingsWindowAppliesAtOnce()
{
    startServer(m_station->port);
    waitOnline();
    QSignalSpy visible(m_server.get(), &RigControlServer::visibleChange);
    QSignalSpy rigType(m_server.get(), &RigControlServer::rigTypeChange);
    QSignalSpy status(m_server.get(), &RigControlServer::statusChange);
    m_server->SetServerDialogVisible(true);
    QVERIFY(m_server->ServerDialogVisible());
    // QTRY lets the event loop run, because the event is raised there and not inside
    // SetServerDialogVisible.
    QTRY_COMPARE(visible.count(), 1);
    QCOMPARE(visible.count(), 1); // raised from the loop, not from inside the call

    // Scans the top-level widgets for the settings dialog; it is null when there are none or none
    // is a RigServerDialog.
    auto* dialog = QApplication::topLevelWidgets().isEmpty() ? nullptr : [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<RigServerDialog*>(w))
                return d;
        return static_cast<RigServerDialog*>(nullptr);
    }();
    QVERIFY(dialog);
    // The spin box is found by its object name "pollInterval"; applying 300 ms must reach the
    // saved file, the live config, and one rigTypeChange for rig 1.
    dialog->findChild<QSpinBox*>(QStringLiteral("pollInterval"))->setValue(300);
    dialog->apply();
    QTRY_COMPARE(rigType.count(), 1);
    QCOMPARE(rigType.first().first().toInt(), 1);
    // Applying may take the link down and up again, so only at least one status change is
    // required, and the test waits to be online once more.
    QVERIFY(status.count() >= 1);
    QCOMPARE(RigServerConfig::load(m_dir->filePath(QStringLiteral("rigserver.ini"))).pollIntervalMs, 300);
    QCOMPARE(m_server->config().pollIntervalMs, 300);
    waitOnline();

    m_server->SetServerDialogVisible(false);
    QVERIFY(!m_server->ServerDialogVisible());
    QTRY_COMPARE(visible.count(), 2);
}

QTEST_MAIN(tst_RigctldServer)
#include "tst_RigctldServer.moc"
