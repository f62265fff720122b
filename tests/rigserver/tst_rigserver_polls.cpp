// The rig server's polls and cache against a real rigctld and the simulated rig: changes on
// the rig reach the cache and the events, events come from the event loop, a slow rig stays
// online, faults from outside (rigctld killed, a silent rig, garbage on the socket), and the
// last values kept across "Apply" and reconnects.
#include "ServerFixture.h"
#include "rigserver/protocol/RigStateMapping.h"
#include "rigserver/server/RigPoller.h"
#include "support/DelayingProxy.h"
#include "support/PanelCalls.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Forwards a client to rigctld and can slip extra bytes into what the client receives.
class InjectingProxy : public QObject {
public:
    explicit InjectingProxy(int upstreamPort) : m_upstreamPort(upstreamPort)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            m_client = m_server.nextPendingConnection();
            m_upstream = new QTcpSocket(m_client);
            connect(m_client, &QTcpSocket::readyRead, m_upstream, [this] { m_upstream->write(m_client->readAll()); });
            connect(m_upstream, &QTcpSocket::readyRead, m_client, [this] { m_client->write(m_upstream->readAll()); });
            m_upstream->connectToHost(QHostAddress::LocalHost, quint16(m_upstreamPort));
            m_upstream->waitForConnected(1000);
        });
    }
    int port() const { return m_server.serverPort(); }
    void inject(const QByteArray& bytes)
    {
        if (m_client)
            m_client->write(bytes);
    }

private:
    int m_upstreamPort;
    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    QTcpSocket* m_upstream = nullptr;
};

} // namespace

class tst_RigServerPolls : public ServerTestCase {
    Q_OBJECT

    // The operator's experience of a slow link, once online: it stays online for 5 s, twelve
    // clicks on +100 Hz one every 300 ms (the first sets up split with B 100 Hz above A, each
    // further one moves B on) are none refused and all reach the rig, and a turn of the knob
    // shows. No status change comes meanwhile.
    void slowLinkServesTheOperator()
    {
        QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoState(), RigState::VfoAA, 5000);
        QSignalSpy status(f.server.get(), &RigControlServer::statusChange);
        QElapsedTimer watch;
        watch.start();
        while (watch.elapsed() < 5000) {
            QVERIFY2(f.server->online(), qPrintable(f.rig()->StatusStr()));
            QTest::qWait(50);
        }

        const std::int32_t freqAHz = f.rig()->VfoAFreq();
        for (int click = 0; click < 12; ++click) {
            try {
                PanelCalls::shiftTxFreq(*f.rig(), 100);
            } catch (const RigError& error) {
                QFAIL(qPrintable(QStringLiteral("click %1 refused: %2").arg(click + 1).arg(error.what())));
            }
            QTest::qWait(300);
        }
        const QByteArray expected = QStringLiteral("freq-b=%1 rx=a tx=b").arg(freqAHz + 1200).toLatin1();
        QTRY_VERIFY2_WITH_TIMEOUT(f.station->state().contains(expected), f.station->state().constData(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoBFreq(), freqAHz + 1200, 5000);
        QCOMPARE(f.rig()->VfoState(), RigState::VfoAB);

        QVERIFY(f.station->controlOk("freq-a 7074000"));
        QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoAFreq(), 7074000, 5000);
        QVERIFY(f.server->online());
        QCOMPARE(status.count(), 0);
    }

private slots:
    void frequencyChangesReachCacheAndEvent();
    void rigChangesReachCache_data();
    void rigChangesReachCache();
    void hamlibSplitRead_data();
    void hamlibSplitRead();
    void eventsComeFromTheEventLoop();
    void modalBoxInReplyHandlerDoesNotStopTheLink();
    void slowRigStaysOnline_data();
    void slowRigStaysOnline();
    void remoteRigctldOverASlowNetwork();
    void followsTheKnob();
    void applyKeepsLastValues();
    void rigctldKilledAndRestarted();
    void silentRigForTenSeconds();
    void garbageOnTheSocket();
};

void tst_RigServerPolls::frequencyChangesReachCacheAndEvent()
{
    QVERIFY(f.setUp());
    f.startServer(f.station->port);
    QSignalSpy status(f.server.get(), &RigControlServer::statusChange);
    QStringList texts;
    QObject watcher;
    connect(f.server.get(), &RigControlServer::statusChange, &watcher, [&] { texts << f.rig()->StatusStr(); });
    QCOMPARE(f.rig()->StatusStr(), QStringLiteral("Connecting to rigctld at 127.0.0.1:%1").arg(f.station->port));
    WAIT_ONLINE(f, 10000);
    QTRY_VERIFY2(status.count() == 2, qPrintable(texts.join(QStringLiteral(" | ")))); // connecting, then online
    QCOMPARE(f.rig()->StatusStr(), QStringLiteral("Rig online"));
    QCOMPARE(f.rig()->VfoAFreq(), 14074000);
    QCOMPARE(f.rig()->VfoBFreq(), 14076000);

    // Changes at different points of the poll cycle; each is seen with its event. How long
    // that takes is a figure of the benchmark, not a test.
    QElapsedTimer clock;
    clock.start();
    std::int32_t expectedHz = 0;
    qint64 seenMs = -1;
    int eventParams = 0;
    QObject receiver;
    connect(f.server.get(), &RigControlServer::paramsChange, &receiver, [&](int rigNumber, int params) {
        if (rigNumber == 1 && seenMs < 0 && f.server->snapshot().freqAHz == expectedHz) {
            seenMs = clock.elapsed();
            eventParams = params;
        }
    });
    qint64 slowestMs = 0;
    for (int i = 0; i < 12; ++i) {
        QTest::qWait(ServerFixture::PollMs + 37 * i % ServerFixture::PollMs);
        expectedHz = 7000000 + 1000 * i;
        seenMs = -1;
        const qint64 changedMs = clock.elapsed();
        QVERIFY(f.station->controlOk("freq-a " + QByteArray::number(expectedHz)));
        QTRY_VERIFY_WITH_TIMEOUT(seenMs >= 0, 3000);
        QVERIFY(eventParams & RigParam::FreqA);
        QCOMPARE(f.rig()->VfoAFreq(), expectedHz);
        slowestMs = std::max(slowestMs, seenMs - changedMs);
    }
    qInfo("slowest rig change seen after %lld ms (poll interval %d ms)", slowestMs, ServerFixture::PollMs);
}

void tst_RigServerPolls::rigChangesReachCache_data()
{
    QTest::addColumn<QList<QByteArray>>("controlLines");
    QTest::addColumn<int>("vfoState");
    QTest::addColumn<int>("splitState");
    QTest::addColumn<int>("rigMode");
    using Lines = QList<QByteArray>;
    QTest::newRow("A alone") << Lines{} << 128 << RigState::SplitOff << RigParam::ModeUsb;
    QTest::newRow("split A/B") << Lines{"tx b"} << 256 << RigState::SplitOn << RigParam::ModeUsb;
    QTest::newRow("split B/A") << Lines{"rx b", "tx a"} << 512 << RigState::SplitOn << RigParam::ModeUsb;
    QTest::newRow("B alone") << Lines{"rx b", "tx b"} << 1024 << RigState::SplitOff << RigParam::ModeUsb;
    QTest::newRow("mode of the receiving VFO")
        << Lines{"mode-b 3", "rx b", "tx b"} << 1024 << RigState::SplitOff << RigParam::ModeCwUpper;
    QTest::newRow("FSK-R") << Lines{"mode 9"} << 128 << RigState::SplitOff << RigStateMapping::rigModeFromName("RTTYR");
}

void tst_RigServerPolls::rigChangesReachCache()
{
    QFETCH(QList<QByteArray>, controlLines);
    QFETCH(int, vfoState);
    QFETCH(int, splitState);
    QFETCH(int, rigMode);
    QVERIFY(f.setUp());
    f.startServer(f.station->port);
    WAIT_ONLINE(f, 10000);
    QSignalSpy params(f.server.get(), &RigControlServer::paramsChange);
    for (const QByteArray& line : controlLines)
        QVERIFY(f.station->controlOk(line));
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoState(), vfoState, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->RigMode(), rigMode, 3000);
    QCOMPARE(f.rig()->SplitState(), splitState);
    if (!controlLines.isEmpty())
        QTRY_VERIFY(!params.isEmpty());
}

void tst_RigServerPolls::hamlibSplitRead_data()
{
    QTest::addColumn<QList<QByteArray>>("requests");
    QTest::addColumn<int>("vfoState");
    QTest::addColumn<int>("splitState");
    using Requests = QList<QByteArray>;
    // Hamlib names a transmitting VFO even while split is off; backends differ in what they
    // name while it is on.
    QTest::newRow("A, split off, B named") << Requests{"V VFOA", "S 0 VFOB"} << 128 << RigState::SplitOff;
    QTest::newRow("A, split on to B") << Requests{"V VFOA", "S 1 VFOB"} << 256 << RigState::SplitOn;
    QTest::newRow("A, split on, A named") << Requests{"V VFOA", "S 1 VFOA"} << 256 << RigState::SplitOn;
    QTest::newRow("B, split on to A") << Requests{"V VFOB", "S 1 VFOA"} << 512 << RigState::SplitOn;
    QTest::newRow("B, split on, B named") << Requests{"V VFOB", "S 1 VFOB"} << 512 << RigState::SplitOn;
    QTest::newRow("B, split off, A named") << Requests{"V VFOB", "S 0 VFOA"} << 1024 << RigState::SplitOff;
}

// On rigs read through Hamlib's own commands (here its dummy rig), the transmitting VFO comes
// from the split read and the receiving VFO.
void tst_RigServerPolls::hamlibSplitRead()
{
    QFETCH(QList<QByteArray>, requests);
    QFETCH(int, vfoState);
    QFETCH(int, splitState);
    QVERIFY(f.setUp(false));
    QVERIFY(f.station->startRigctld(1, ServerFixture::PollMs));
    f.startServer(f.station->port);
    WAIT_ONLINE(f, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoState(), RigState::VfoAA, 5000);
    for (const QByteArray& request : requests)
        QVERIFY(f.station->askRigctld(request).contains("RPRT 0"));
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoState(), vfoState, 5000);
    QCOMPARE(f.rig()->SplitState(), splitState);
}

// Every event is raised from the event loop after the call that caused it has returned.
void tst_RigServerPolls::eventsComeFromTheEventLoop()
{
    QVERIFY(f.setUp());
    f.startServer(f.station->port);
    QSignalSpy status(f.server.get(), &RigControlServer::statusChange);
    WAIT_ONLINE(f, 10000);
    QSignalSpy replies(f.server.get(), &RigControlServer::customReply);
    QSignalSpy rigType(f.server.get(), &RigControlServer::rigTypeChange);
    const int statusBefore = status.count();
    f.rig()->SendRigCommand(bytes("EX048;"), 9, bytes(";"));
    f.server->applyConfig(f.config(f.station->port));
    QCOMPARE(status.count(), statusBefore);
    QCOMPARE(rigType.count(), 0);
    QTRY_COMPARE(rigType.count(), 1);
    QTRY_VERIFY(status.count() > statusBefore);
}

// The panel opens a modal box from its reply handler (here: an event loop of 1.5 s inside
// the handler); the link goes on meanwhile.
void tst_RigServerPolls::modalBoxInReplyHandlerDoesNotStopTheLink()
{
    QVERIFY(f.setUp());
    f.startServer(f.station->port);
    WAIT_ONLINE(f, 10000);
    bool boxOpen = false;
    bool seenInBox = false;
    QObject receiver;
    connect(f.server.get(), &RigControlServer::customReply, &receiver, [&] {
        if (boxOpen)
            return;
        boxOpen = true;
        QVERIFY(f.station->controlOk("freq-b 7015000"));
        QEventLoop box;
        QTimer::singleShot(1500, &box, &QEventLoop::quit);
        QTimer poll;
        connect(&poll, &QTimer::timeout, &box, [&] { seenInBox = seenInBox || f.rig()->VfoBFreq() == 7015000; });
        poll.start(20);
        box.exec();
        boxOpen = false;
    });
    f.rig()->SendRigCommand(bytes("EX048;"), 9, bytes(";"));
    QTRY_VERIFY_WITH_TIMEOUT(seenInBox, 5000);
    QTRY_VERIFY(!boxOpen);
    QVERIFY(f.server->online());
}

// A rig that answers every command late (behind a Bluetooth or network serial adapter) stays
// online with the default poll interval, every click of the operator's waits its turn and
// reaches the rig, and a turn of the knob shows.
void tst_RigServerPolls::slowRigStaysOnline_data()
{
    QTest::addColumn<int>("delayMs");
    QTest::newRow("200 ms") << 200;
    QTest::newRow("500 ms") << 500;
}

void tst_RigServerPolls::slowRigStaysOnline()
{
    QFETCH(int, delayMs);
    QVERIFY(f.setUp(true, false, {QStringLiteral("--slow"), QString::number(delayMs)}));
    RigServerConfig config = f.config(f.station->port);
    config.pollIntervalMs = RigServerConfig().pollIntervalMs; // the default
    f.startServer(config);
    WAIT_ONLINE(f, 20000);
    slowLinkServesTheOperator();
}

// A rigctld at a remote station, over a network that adds 50 to 300 ms each way.
void tst_RigServerPolls::remoteRigctldOverASlowNetwork()
{
    QVERIFY(f.setUp());
    DelayingProxy network(f.station->port, 50, 300);
    RigServerConfig config = f.config(network.port());
    config.pollIntervalMs = RigServerConfig().pollIntervalMs; // the default
    f.startServer(config);
    WAIT_ONLINE(f, 20000);
    slowLinkServesTheOperator();
    QCOMPARE(network.connections(), 1); // never reconnected

    // The network is as slow as it claims: a change takes at least one way to show.
    QElapsedTimer seen;
    seen.start();
    QVERIFY(f.station->controlOk("freq-a 7075000"));
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoAFreq(), 7075000, 5000);
    QVERIFY2(seen.elapsed() >= 50, qPrintable(QString::number(seen.elapsed())));
}

// While the rig changes, and for a while after a click or a change, rounds follow one another
// as fast as the rig answers instead of waiting for the poll interval; when the rig is still,
// the interval holds again. (A long interval makes the difference plain.)
void tst_RigServerPolls::followsTheKnob()
{
    QVERIFY(f.setUp());
    RigServerConfig config = f.config(f.station->port);
    config.pollIntervalMs = RigServerConfig::MaxPollIntervalMs;
    f.startServer(config);
    WAIT_ONLINE(f, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoState(), RigState::VfoAA, 5000);
    const auto rounds = [this] { return f.station->log().count("IF;"); };

    // A click: the rig is read after it, and again while it keeps changing.
    f.rig()->SetVfoBFreq(7010000);
    for (int turn = 1; turn <= 8; ++turn) {
        const std::int32_t freqHz = 7074000 + 10 * turn;
        QVERIFY(f.station->controlOk("freq-a " + QByteArray::number(freqHz)));
        QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoAFreq(), freqHz, 2000); // far less than the interval
    }
    QVERIFY(f.server->online());

    // Still: the rounds stop until the next poll tick.
    QElapsedTimer quiet;
    qsizetype lastRounds = rounds();
    quiet.start();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            if (rounds() != lastRounds) {
                lastRounds = rounds();
                quiet.restart();
            }
            return quiet.elapsed() > 2000;
        }(),
        RigPoller::FollowForMs + 5000);
    QVERIFY(f.server->online()); // the time between rounds is no silence of the rig
}

// After "Apply" and after a reconnect the reads keep the last values, marked offline, until
// fresh ones come; the events then name only what the rig reported differently.
void tst_RigServerPolls::applyKeepsLastValues()
{
    QVERIFY(f.setUp());
    QVERIFY(f.station->controlOk("tx b"));
    f.startServer(f.station->port);
    WAIT_ONLINE(f, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoState(), RigState::VfoAB, 3000);
    QSignalSpy params(f.server.get(), &RigControlServer::paramsChange);

    f.server->applyConfig(f.config(f.station->port));
    QVERIFY(!f.server->online());
    QCOMPARE(f.rig()->Status(), RigStatus::NotResponding);
    QCOMPARE(f.rig()->VfoAFreq(), 14074000);
    QCOMPARE(f.rig()->VfoState(), RigState::VfoAB);
    QCOMPARE(f.rig()->SplitState(), RigState::SplitOn);
    QVERIFY(f.station->controlOk("freq-b 7025000"));
    WAIT_ONLINE(f, 10000);
    QTRY_VERIFY(!params.isEmpty());
    QCOMPARE(params.first().at(1).toInt(), RigParam::FreqB);

    // rigctld goes away and comes back.
    f.station->stopRigctld();
    QTRY_VERIFY_WITH_TIMEOUT(!f.server->online(), 5000);
    QCOMPARE(f.rig()->VfoBFreq(), 7025000);
    QCOMPARE(f.rig()->VfoState(), RigState::VfoAB);
    QVERIFY(!f.rig()->StatusStr().isEmpty());
    params.clear();
    QVERIFY(f.station->startRigctld(RigServerConfig::SimulatedRigModel, ServerFixture::PollMs));
    WAIT_ONLINE(f, 15000);
    QTest::qWait(3 * ServerFixture::PollMs);
    QCOMPARE(params.count(), 0); // nothing changed on the rig
}

void tst_RigServerPolls::rigctldKilledAndRestarted()
{
    QVERIFY(f.setUp());
    f.startServer(f.station->port);
    WAIT_ONLINE(f, 10000);
    QTRY_COMPARE(f.rig()->StatusStr(), QStringLiteral("Rig online"));
    QSignalSpy status(f.server.get(), &RigControlServer::statusChange);
    f.station->stopRigctld();
    QTRY_VERIFY_WITH_TIMEOUT(!f.server->online(), 5000);
    QTRY_VERIFY(!status.isEmpty());
    QCOMPARE(f.rig()->Status(), RigStatus::NotResponding);
    QVERIFY(f.station->startRigctld(RigServerConfig::SimulatedRigModel, ServerFixture::PollMs));
    WAIT_ONLINE(f, 15000);
    QTRY_COMPARE(f.rig()->StatusStr(), QStringLiteral("Rig online"));
    QVERIFY(f.station->controlOk("freq-a 3573000"));
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoAFreq(), 3573000, 3000);
}

void tst_RigServerPolls::silentRigForTenSeconds()
{
    QVERIFY(f.setUp());
    f.startServer(f.station->port);
    WAIT_ONLINE(f, 10000);
    QElapsedTimer silence;
    silence.start();
    QVERIFY(f.station->controlOk("silent on"));
    QTRY_VERIFY_WITH_TIMEOUT(!f.server->online(), 8000);
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->StatusStr(),
                              QStringLiteral("The rig does not answer: check that it is on, and the rig model and the "
                                             "serial speed in the rig server settings"),
                              5000);
    QTest::qWait(int(std::max<qint64>(0, 10000 - silence.elapsed())));
    QVERIFY(!f.server->online());
    QVERIFY(f.station->controlOk("freq-a 10136000"));
    QVERIFY(f.station->controlOk("silent off"));
    WAIT_ONLINE(f, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoAFreq(), 10136000, 3000);
}

void tst_RigServerPolls::garbageOnTheSocket()
{
    QVERIFY(f.setUp());
    InjectingProxy proxy(f.station->port);
    f.startServer(proxy.port());
    WAIT_ONLINE(f, 10000);
    // Whole garbage lines, and a line left unfinished that runs into the next real reply.
    static const char garbage[] = "garbage ;; RPRT 0\n\xFF\xFE\x00junk\nget_freq: VFOA;Frequency: 1;RP\nRPRT -1\nRPRT";
    for (int i = 0; i < 20; ++i) {
        proxy.inject(QByteArray(garbage, sizeof garbage - 1));
        QTest::qWait(ServerFixture::PollMs / 2);
    }
    QVERIFY(f.station->controlOk("freq-a 18100000"));
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoAFreq(), 18100000, 20000);
    WAIT_ONLINE(f, 10000);
}

QTEST_GUILESS_MAIN(tst_RigServerPolls)
#include "tst_rigserver_polls.moc"
