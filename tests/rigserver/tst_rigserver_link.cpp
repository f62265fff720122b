// The rig server's connection and processes against real rigctld and the simulated rig:
// what Connect decides, the rigctld it starts itself (bound where configured, replacing a
// leftover of an earlier run, shared with other programs), custom commands while connecting,
// why it is offline, and a rigctld found running in VFO mode.
#include "ServerFixture.h"
#include "platform/LogCategories.h"
#include "rigserver/connection/RigctldConnection.h"
#include "rigserver/protocol/RigctldDiagnosis.h"
#include "support/LogCapture.h"

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTcpSocket>

#include <csignal>

class tst_RigServerLink : public ServerTestCase {
    Q_OBJECT
private slots:
    void connectRaisesOnlyWhenNoServerCanExist_data();
    void connectRaisesOnlyWhenNoServerCanExist();
    void ownRigctldStartsAndStops();
    void ownRigctldListensOnTheConfiguredLoopbackAddress();
    void leftoverRigctldOfAnEarlierRunIsReplaced();
    void rigctldOfSomeoneElseIsLeftAlone();
    void commandSentWhileConnectingGoesOut();
    void commandHeldPastConnectingIsLogged();
    void childProcessThatFailsIsReported_data();
    void childProcessThatFailsIsReported();
    void traceHoldsTheConversation();
    void linkMessagesCanBeTurnedOn();
    void whyOffline_data();
    void whyOffline();
    void ownRigctldIsSharedWithPlainClients();
    void rawRequestsLeaveOtherClientsSeparatorAlone();
    void repliesReadWhileAnotherClientAsksForLineBreaks();
    void rigctldInVfoModeServesToo();
    void networkRigChain_data();
    void networkRigChain();
};

void tst_RigServerLink::connectRaisesOnlyWhenNoServerCanExist_data()
{
    QTest::addColumn<bool>("rigctldAnswers");
    QTest::addColumn<bool>("startRigctld");
    QTest::addColumn<bool>("rigctldInstalled");
    QTest::addColumn<QString>("raised");
    QTest::addColumn<QString>("statusText"); // once it has tried
    const QString notInstalled = QStringLiteral("rigctld is not installed (Debian package libhamlib-utils)");
    QTest::newRow("nothing answers, rigctld missing") << false << true << false << notInstalled << QString();
    QTest::newRow("a rigctld answers, rigctld missing here")
        << true << true << false << QString() << QStringLiteral("Rig online");
    QTest::newRow("nothing answers, starting is off") << false << false << true << QString() << QStringLiteral("*");
    QTest::newRow("nothing answers, starting is off, rigctld missing")
        << false << false << false << QString() << QStringLiteral("*");
}

void tst_RigServerLink::connectRaisesOnlyWhenNoServerCanExist()
{
    QFETCH(bool, rigctldAnswers);
    QFETCH(bool, startRigctld);
    QFETCH(bool, rigctldInstalled);
    QFETCH(QString, raised);
    QFETCH(QString, statusText);
    QVERIFY(f.setUp(rigctldAnswers));
    const int port = rigctldAnswers ? f.station->port : freeLoopbackPort();
    const QString rigctld = rigctldInstalled ? QString() : f.dir->filePath(QStringLiteral("no/rigctld"));
    try {
        f.startServer(f.config(port, startRigctld), rigctld);
        QVERIFY2(raised.isEmpty(), "Connect did not raise");
    } catch (const RigError& error) {
        QCOMPARE(QString::fromUtf8(error.what()), raised);
        return;
    }
    QCOMPARE(f.rig()->Status(), RigStatus::NotResponding); // connecting
    if (statusText == QLatin1String("*"))
        statusText = RigctldDiagnosis::nothingAnswers(QStringLiteral("127.0.0.1"), port);
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->StatusStr(), statusText, 10000);
}

void tst_RigServerLink::ownRigctldStartsAndStops()
{
    QVERIFY(f.setUp(false));
    const int port = freeLoopbackPort();
    f.startServer(port, true);
    WAIT_ONLINE(f, 15000);
    QVERIFY(f.server->ownsRigctld());
    QCOMPARE(f.rig()->VfoAFreq(), 14074000);
    // Its pid file names our rigctld and this program.
    QFile pidFile(RigProcesses::pidFilePath(f.config(port)));
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const QList<QByteArray> pids = pidFile.readAll().simplified().split(' ');
    pidFile.close();
    QCOMPARE(pids.value(1).toLongLong(), QCoreApplication::applicationPid());
    QFile comm(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(pids.value(0))));
    QVERIFY(comm.open(QIODevice::ReadOnly));
    QCOMPARE(comm.readAll().trimmed(), QByteArray("rigctld"));
    f.server.reset();
    QVERIFY(!loopbackPortListens(port));
    QVERIFY(!QFile::exists(RigProcesses::pidFilePath(f.config(port))));
}

void tst_RigServerLink::ownRigctldListensOnTheConfiguredLoopbackAddress()
{
    QVERIFY(f.setUp(false));
    RigServerConfig config = f.config(freeLoopbackPort(), true);
    config.host = QStringLiteral("127.0.0.2");
    f.startServer(config);
    WAIT_ONLINE(f, 15000);
    QVERIFY(loopbackPortListens(config.port, QStringLiteral("127.0.0.2")));
    QVERIFY(!loopbackPortListens(config.port, QStringLiteral("127.0.0.1")));
}

// A rigctld that an earlier run started and could not end (that run was killed) is found
// by its pid file, ended and replaced by ours.
void tst_RigServerLink::leftoverRigctldOfAnEarlierRunIsReplaced()
{
    QVERIFY(f.setUp(false));
    const RigServerConfig config = f.config(freeLoopbackPort(), true);
    QProcess leftover;
    leftover.setStandardOutputFile(QProcess::nullDevice());
    leftover.setStandardErrorFile(QProcess::nullDevice());
    RigServerConfig dummy = config;
    dummy.rigModel = 1;
    leftover.start(QStringLiteral("rigctld"), dummy.rigctldArguments(QString()));
    QVERIFY(leftover.waitForStarted());
    QTRY_VERIFY(loopbackPortListens(config.port));
    // The run that started it has ended: a process that is gone.
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    QVERIFY(ended.waitForFinished());
    QFile pidFile(RigProcesses::pidFilePath(config));
    QVERIFY(pidFile.open(QIODevice::WriteOnly));
    pidFile.write(QByteArray::number(leftover.processId()) + ' ' + QByteArray::number(ended.processId()) + '\n');
    pidFile.close();

    f.startServer(config);
    QVERIFY(leftover.waitForFinished(3000));
    WAIT_ONLINE(f, 15000);
    QVERIFY(f.server->ownsRigctld());
    QCOMPARE(f.rig()->VfoAFreq(), 14074000); // the simulated rig, not the dummy's 145 MHz
}

void tst_RigServerLink::rigctldOfSomeoneElseIsLeftAlone()
{
    QVERIFY(f.setUp());
    // A pid file naming a live owner (this test) is not a leftover.
    QFile pidFile(RigProcesses::pidFilePath(f.config(f.station->port)));
    QVERIFY(pidFile.open(QIODevice::WriteOnly));
    pidFile.write("1 " + QByteArray::number(QCoreApplication::applicationPid()) + '\n');
    pidFile.close();
    f.startServer(f.station->port, true);
    WAIT_ONLINE(f, 10000);
    QVERIFY(!f.server->ownsRigctld());
    QVERIFY(f.station->rigctldRunning());
    f.server.reset();
    QVERIFY(f.station->rigctldRunning());
}

// The panel's first power query goes out right after Connect, while the server's own
// rigctld is still starting: it waits for the link and its answer comes.
void tst_RigServerLink::commandSentWhileConnectingGoesOut()
{
    QVERIFY(f.setUp(false));
    f.startServer(freeLoopbackPort(), true);
    QVERIFY(!f.server->online());
    QVERIFY(f.server->connecting());
    QSignalSpy replies(f.server.get(), &RigControlServer::customReply);
    f.rig()->SendRigCommand(bytes("EX048;"), 9, bytes(";"));
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 1, 10000);
    QCOMPARE(replies.first().at(2).value<ByteArrayVariant>(), bytes("EX048050;"));
}

// Nothing answers and nothing can be started in time: the held command is dropped, and the
// log says which and why.
void tst_RigServerLink::commandHeldPastConnectingIsLogged()
{
    QVERIFY(f.setUp(false));
    LogCapture log;
    f.startServer(freeLoopbackPort(), false);
    QVERIFY(f.server->connecting());
    f.rig()->SendRigCommand(bytes("EX048;"), 9, bytes(";"));
    QTRY_VERIFY_WITH_TIMEOUT(!f.server->connecting(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(log.contains("kestrune.rigctld", QtWarningMsg,
                                          QStringLiteral("Command EX048; not sent: the rig did not come online")),
                             5000);
}

void tst_RigServerLink::childProcessThatFailsIsReported_data()
{
    QTest::addColumn<QByteArray>("script"); // what the server runs as rigctld
    QTest::addColumn<QString>("problem");
    QTest::newRow("cannot be started") << QByteArray("#!/nonexistent/interpreter\n")
                                       << QStringLiteral("rigctld could not be started: ");
    QTest::newRow("crashes") << QByteArray("#!/bin/sh\nkill -SEGV $$\n") << QStringLiteral("rigctld crashed");
}

// A rigctld of our own that cannot be started or crashes is logged, and the status says so.
void tst_RigServerLink::childProcessThatFailsIsReported()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, problem);
    QVERIFY(f.setUp(false));
    const QString rigctld = f.dir->filePath(QStringLiteral("rigctld"));
    QFile file(rigctld);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(script) == script.size());
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    LogCapture log;
    RigServerConfig config = f.config(freeLoopbackPort(), true);
    config.rigModel = 1; // Hamlib's dummy rig: no simulator
    f.startServer(config, rigctld);
    QTRY_VERIFY_WITH_TIMEOUT(log.contains("kestrune.rigctld", QtWarningMsg, problem), 10000);
    QTRY_VERIFY2_WITH_TIMEOUT(f.rig()->StatusStr().startsWith(problem), qPrintable(f.rig()->StatusStr()), 10000);
}

// --trace: every request and reply line with the time to the millisecond, in order.
void tst_RigServerLink::traceHoldsTheConversation()
{
    QVERIFY(f.setUp());
    const QString path = f.dir->filePath(QStringLiteral("trace.txt"));
    f.trace = std::make_shared<RigctldTrace>(path);
    QVERIFY(f.trace->isOpen());
    f.startServer(f.station->port);
    WAIT_ONLINE(f, 10000);
    QSignalSpy replies(f.server.get(), &RigControlServer::customReply);
    f.rig()->SendRigCommand(bytes("EX048;"), 9, bytes(";"));
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 1, 5000);
    f.station->stopRigctld();
    QTRY_VERIFY_WITH_TIMEOUT(!f.server->online(), 5000);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    const QRegularExpression shape(
        QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}) ([<>#]) (.*)$"));
    QStringList sent;
    QStringList received;
    QStringList notes;
    QString lastTime;
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            continue;
        const QRegularExpressionMatch match = shape.match(QString::fromLatin1(line));
        QVERIFY2(match.hasMatch(), line.constData());
        QVERIFY2(match.captured(1) >= lastTime, line.constData());
        lastTime = match.captured(1);
        (match.captured(2) == QLatin1String(">")   ? sent
         : match.captured(2) == QLatin1String("<") ? received
                                                   : notes)
            << match.captured(3);
    }
    QCOMPARE(notes.value(0), QStringLiteral("connecting to 127.0.0.1:%1").arg(f.station->port));
    QCOMPARE(notes.value(1), QStringLiteral("connected"));
    QCOMPARE(sent.value(0), QStringLiteral("\\chk_vfo"));
    QCOMPARE(received.value(0), QStringLiteral("0")); // the station's rigctld runs without VFO mode
    QVERIFY2(sent.filter(QStringLiteral("\\0x45\\0x58\\0x30\\0x34\\0x38\\0x3B")).size() == 1, // "EX048;"
             qPrintable(sent.join(QLatin1Char('\n'))));
    QVERIFY2(!received.filter(QStringLiteral("EX048050;")).isEmpty(), qPrintable(received.join(QLatin1Char('\n'))));
    QVERIFY(received.filter(QStringLiteral("RPRT 0")).size() > 2);
    QVERIFY2(notes.size() >= 3, qPrintable(notes.join(QLatin1Char('\n')))); // and the connection's end
}

// The link's own messages are off by default and come when its category is turned on.
void tst_RigServerLink::linkMessagesCanBeTurnedOn()
{
    QVERIFY(!lcRigctld().isDebugEnabled());
    QVERIFY(lcRigctld().isWarningEnabled());
    QVERIFY(f.setUp());
    LogCapture log;
    QLoggingCategory::setFilterRules(QStringLiteral("kestrune.rigctld.debug=true"));
    struct ResetRules {
        ~ResetRules() { QLoggingCategory::setFilterRules(QString()); }
    } resetRules;
    f.startServer(f.station->port);
    WAIT_ONLINE(f, 10000);
    QVERIFY(log.contains("kestrune.rigctld", QtDebugMsg,
                         QStringLiteral("Connected to rigctld at 127.0.0.1 port %1").arg(f.station->port)));
}

void tst_RigServerLink::whyOffline_data()
{
    QTest::addColumn<QString>("device"); // for the rigctld the server starts; "sim": the station's
    QTest::addColumn<QByteArray>("simulatorLine");
    QTest::addColumn<QString>("statusText");
    QTest::newRow("device missing") << QStringLiteral("/dev/ttyKestruneMissing") << QByteArray()
                                    << QStringLiteral("The device /dev/ttyKestruneMissing does not exist: check the "
                                                      "cable and the device in the rig server settings");
    QTest::newRow("rig silent") << QStringLiteral("sim") << QByteArray("silent on")
                                << RigctldDiagnosis::rigDoesNotAnswer();
}

void tst_RigServerLink::whyOffline()
{
    QFETCH(QString, device);
    QFETCH(QByteArray, simulatorLine);
    QFETCH(QString, statusText);
    QVERIFY(f.setUp(false));
    if (!simulatorLine.isEmpty())
        QVERIFY(f.station->controlOk(simulatorLine));
    RigServerConfig config = f.config(freeLoopbackPort(), true);
    config.device = device == QLatin1String("sim") ? f.station->device() : device;
    f.startServer(config);
    QSignalSpy status(f.server.get(), &RigControlServer::statusChange);
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->StatusStr(), statusText, 20000);
    QCOMPARE(f.rig()->Status(), RigStatus::NotResponding);
    QVERIFY(!status.isEmpty());
}

// The rigctld the server starts itself runs without VFO mode, so the operator's other
// programs share it as they expect: a plain client's frequency set reaches the rig and the
// server sees it.
void tst_RigServerLink::ownRigctldIsSharedWithPlainClients()
{
    QVERIFY(f.setUp(false));
    const int port = freeLoopbackPort();
    f.startServer(port, true);
    WAIT_ONLINE(f, 15000);
    QVERIFY(f.server->ownsRigctld());

    QProcess rigctl;
    rigctl.start(QStringLiteral("rigctl"), {"-m", "2", "-r", QStringLiteral("127.0.0.1:%1").arg(port), "F", "7074000"});
    QVERIFY(rigctl.waitForFinished(10000));
    QCOMPARE(rigctl.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoAFreq(), 7074000, 3000);

    QTcpSocket plain;
    plain.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    QVERIFY(plain.waitForConnected(2000));
    plain.write("F 3573000\nf\n");
    QByteArray answer;
    QTRY_VERIFY_WITH_TIMEOUT((answer += plain.readAll()).contains("3573000\n"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoAFreq(), 3573000, 3000);
    QVERIFY(f.server->online());
}

// rigctld leaves the separator of a "W" request that the rig answered with nothing (its
// dummy rig, a backend without raw commands) in place for every client until another
// extended request ends. A Hamlib network client must still read its replies whole.
void tst_RigServerLink::rawRequestsLeaveOtherClientsSeparatorAlone()
{
    QVERIFY(f.setUp(false));
    QVERIFY(f.station->startRigctld(1, ServerFixture::PollMs, false));
    RigProcesses processes;
    RigctldConnection link(processes);
    QVERIFY(link.open(f.config(f.station->port)).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(link.ready(), 10000);

    // The panel's power query; "\chk_vfo" after it ends no extended request, so its answer
    // only says that rigctld is done with the query.
    link.send(RigctldCommands::sendRaw("EX048;", true, 0), {});
    bool checked = false;
    link.send(RigctldCommands::checkVfoMode(), [&](const RigctldReply&) { checked = true; });
    QTRY_VERIFY_WITH_TIMEOUT(checked, 5000);

    QTcpSocket plain;
    plain.connectToHost(QStringLiteral("127.0.0.1"), quint16(f.station->port));
    QVERIFY(plain.waitForConnected(2000));
    plain.write("m\n");
    QByteArray reply;
    QTRY_VERIFY_WITH_TIMEOUT((reply += plain.readAll()).count('\n') == 2 || reply.contains(';'), 5000);
    QCOMPARE(reply, QByteArray("FM\n15000\n"));
}

// rigctld keeps one reply separator for all its clients: while another program asks for
// the extended form with line breaks ("+f"), the link's own replies come with line breaks
// now and then. Every request must still get its reply, rig replies included.
void tst_RigServerLink::repliesReadWhileAnotherClientAsksForLineBreaks()
{
    QVERIFY(f.setUp());
    RigProcesses processes;
    RigctldConnection link(processes);
    QVERIFY(link.open(f.config(f.station->port)).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(link.ready(), 10000);

    QTcpSocket other;
    other.connectToHost(QStringLiteral("127.0.0.1"), quint16(f.station->port));
    QVERIFY(other.waitForConnected(2000));
    int otherReplies = 0;
    QObject::connect(&other, &QTcpSocket::readyRead, [&] {
        otherReplies += int(other.readAll().count("RPRT"));
        other.write("+f\n+\\get_split_vfo\n");
    });
    other.write("+f\n");

    constexpr int rounds = 150;
    int sent = 0;
    int good = 0;
    std::function<void()> ask = [&] {
        if (sent == rounds)
            return;
        ++sent;
        link.send(RigctldCommands::getFreq(link.vfoMode(), "VFOA"), [&](const RigctldReply& reply) {
            if (reply.ok() && reply.fields.contains("Frequency: 14074000"))
                ++good;
        });
        link.send(RigctldCommands::sendRaw("FB;", true, 0), [&](const RigctldReply& reply) {
            if (reply.ok() && reply.rigReply == "FB00014076000;")
                ++good;
            ask();
        });
    };
    ask();
    QTRY_VERIFY_WITH_TIMEOUT(sent == rounds && link.pendingCount() == 0, 60000);
    QCOMPARE(good, 2 * rounds);
    QVERIFY2(otherReplies > rounds, qPrintable(QString::number(otherReplies)));
}

// An operator's rigctld in VFO mode (-o) serves the server as well: both VFOs are read and
// writes reach the rig (the panel's flows run on both kinds in tst_rigserver_writes).
void tst_RigServerLink::rigctldInVfoModeServesToo()
{
    QVERIFY(f.setUp(true, true));
    f.startServer(f.station->port);
    WAIT_ONLINE(f, 10000);
    QCOMPARE(f.rig()->VfoAFreq(), 14074000);
    QCOMPARE(f.rig()->VfoBFreq(), 14076000);
    QVERIFY(f.station->controlOk("freq-b 7010000"));
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoBFreq(), 7010000, 3000);
    f.rig()->SetVfoBFreq(7011000);
    QTRY_VERIFY_WITH_TIMEOUT(f.station->state().contains("freq-b=7011000 rx=a tx=a"), 3000);
}

// Hamlib's network rig chained to another rigctld (run without VFO mode, as the operator's
// other programs expect) answers for VFO B with VFO A's frequency. A rig that speaks Kenwood's
// commands is read with them, through the chain, correctly; any other is refused in words the
// settings window shows, rather than shown with a wrong frequency.
void tst_RigServerLink::networkRigChain_data()
{
    QTest::addColumn<int>("upstreamModel");
    QTest::newRow("the simulated TS-2000") << int(RigServerConfig::SimulatedRigModel);
    QTest::newRow("Hamlib's dummy rig") << 1;
}

void tst_RigServerLink::networkRigChain()
{
    QFETCH(int, upstreamModel);
    QVERIFY(f.setUp(false));
    QVERIFY(f.station->controlOk("freq-b 7010000"));
    QVERIFY(f.station->startRigctld(upstreamModel, ServerFixture::PollMs));
    const int chainPort = freeLoopbackPort();
    QProcess chain;
    chain.setStandardOutputFile(QProcess::nullDevice());
    chain.setStandardErrorFile(QProcess::nullDevice());
    chain.start(QStringLiteral("rigctld"), {"-m", "2", "-r", QStringLiteral("127.0.0.1:%1").arg(f.station->port), "-T",
                                            "127.0.0.1", "-t", QString::number(chainPort)});
    QTRY_VERIFY_WITH_TIMEOUT(loopbackPortListens(chainPort), 10000);
    f.startServer(chainPort);

    if (upstreamModel == RigServerConfig::SimulatedRigModel) {
        WAIT_ONLINE(f, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoBFreq(), 7010000, 5000);
        QCOMPARE(f.rig()->VfoAFreq(), 14074000);
        QCOMPARE(f.rig()->VfoState(), RigState::VfoAA);
        QVERIFY(f.station->controlOk("freq-b 7011000"));
        QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoBFreq(), 7011000, 5000);
        f.rig()->SetVfoBFreq(7012000);
        QTRY_VERIFY_WITH_TIMEOUT(f.station->state().contains("freq-b=7012000"), 5000);
        // It stays online.
        QSignalSpy status(f.server.get(), &RigControlServer::statusChange);
        QElapsedTimer watch;
        watch.start();
        while (watch.elapsed() < 4000) {
            QVERIFY2(f.server->online(), qPrintable(f.rig()->StatusStr()));
            QTest::qWait(50);
        }
        QCOMPARE(status.count(), 0);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(f.rig()->StatusStr().contains("network rig (model 2)"), 15000);
        QVERIFY2(f.rig()->StatusStr().contains("not supported"), qPrintable(f.rig()->StatusStr()));
        QCOMPARE(f.rig()->Status(), RigStatus::NotResponding);
        // Nothing was read: no frequency at all rather than A's for B.
        QCOMPARE(f.rig()->VfoBFreq(), 0);
        QCOMPARE(f.rig()->VfoState(), RigState::VfoUnknown);
    }
    chain.kill();
    chain.waitForFinished(2000);
}

QTEST_GUILESS_MAIN(tst_RigServerLink)
#include "tst_rigserver_link.moc"
