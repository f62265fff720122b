// Power commands against a real rigctld. Handled through Hamlib's RF power level
// (power=hamlib): on Hamlib's dummy rig (with and without VFO mode) and on the simulated
// TS-2000, whose backend sets the level with the rig's "PC" command. Sent to the rig as
// written (power=cat, the default): on the simulated TS-2000, whose power menu item "EX048"
// the panel's default commands read and set. And the power path a rig model gets when the
// settings name none.
#include "ServerFixture.h"
#include "fakes/RecordingBoxes.h"
#include "platform/ProgramState.h"
#include "support/TestFiles.h"

namespace {

enum class Rig { Dummy, DummyVfoMode, Simulated };

QByteArray replyText(const QList<QVariant>& event)
{
    return event.at(2).value<ByteArrayVariant>().bytes();
}

} // namespace

Q_DECLARE_METATYPE(Rig)

class tst_RigServerPower : public ServerTestCase {
    Q_OBJECT
private slots:
    void queryAnswersWithTheRigsPower_data();
    void queryAnswersWithTheRigsPower();
    void queryRoundsToWholeWatts_data();
    void queryRoundsToWholeWatts();
    void setSetsTheLevel_data();
    void setSetsTheLevel();
    void fullPowerCountsWhereHamlibCannotConvert();
    void commandsOfAnotherShapeRaise_data();
    void commandsOfAnotherShapeRaise();
    void aQueryNeverSetsThePower_data();
    void aQueryNeverSetsThePower();
    void connectingWaitsAndOfflineRaises();
    void aSetAsWrittenIsReadBackAtOnce();
    void aSetTheRigRefusesIsShown();
    void aReadingAboveFullPowerIsNoReading_data();
    void aReadingAboveFullPowerIsNoReading();
    void aModelWithoutAPowerKeyGetsTheWindowsPath_data();
    void aModelWithoutAPowerKeyGetsTheWindowsPath();
    void powerAnswersKeepASlowRigOnline();

private:
    // The simulated TS-2000 with its power at powerW, and the server on it with the power
    // commands sent as written, online; the operator's boxes are recorded.
    void startAsWritten(int powerW, const QStringList& simulatorArguments = {})
    {
        resetProgramState();
        m_boxes.clear();
        programState().boxes = &m_boxes;
        QVERIFY(f.setUp(true, false, simulatorArguments));
        QVERIFY(f.station->controlOk("power " + QByteArray::number(powerW)));
        f.startServer(f.config(f.station->port));
        WAIT_ONLINE(f, 20000);
    }
    // Sends the panel's default power query; true once the count-th reply has come.
    bool query(QSignalSpy& replies, qsizetype count)
    {
        f.rig()->SendRigCommand(bytes("EX048;"), 9, bytes(";"));
        return QTest::qWaitFor([&] { return replies.count() >= count; }, 10000) && replies.count() == count;
    }

    // The rig with its power at powerW, and the server on it with power=hamlib, online.
    void startOn(Rig rig, int powerW, int fullPowerW = 100, const QStringList& simulatorArguments = {})
    {
        m_vfoMode = rig == Rig::DummyVfoMode;
        if (rig == Rig::Simulated) {
            QVERIFY(f.setUp(true, false, simulatorArguments));
            QVERIFY(f.station->controlOk("power " + QByteArray::number(powerW)));
        } else {
            QVERIFY(f.setUp(false));
            QVERIFY(f.station->startRigctld(1, ServerFixture::PollMs, m_vfoMode));
            QVERIFY(f.station->askRigctld(levelRequest('L') + ' ' + QByteArray::number(powerW / 100.0, 'f', 2))
                        .contains("RPRT 0"));
        }
        RigServerConfig config = f.config(f.station->port);
        config.power = RigServerConfig::PowerCommands::Hamlib;
        config.fullPowerW = fullPowerW;
        f.startServer(config);
        WAIT_ONLINE(f, 10000);
    }
    QByteArray levelRequest(char letter) const
    {
        return QByteArray(1, letter) + (m_vfoMode ? " currVFO RFPOWER" : " RFPOWER");
    }
    // The RF power level the backend reports now ("0.400000").
    QByteArray levelReported() const { return rigctldFields(f.station->askRigctld(levelRequest('l'))).value(1); }

    bool m_vfoMode = false;
    RecordingBoxes m_boxes;
};

void tst_RigServerPower::queryAnswersWithTheRigsPower_data()
{
    QTest::addColumn<Rig>("rig");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("replyLength");
    QTest::addColumn<QByteArray>("replyEnd");
    QTest::addColumn<QByteArray>("reply");

    // The panel's default settings: header "EX048", end ";", reply length 9.
    QTest::newRow("dummy rig") << Rig::Dummy << QByteArray("EX048;") << 9 << QByteArray(";") << QByteArray("EX048073;");
    QTest::newRow("dummy rig, VFO mode") << Rig::DummyVfoMode << QByteArray("EX048;") << 9 << QByteArray(";")
                                         << QByteArray("EX048073;");
    QTest::newRow("simulated TS-2000") << Rig::Simulated << QByteArray("EX048;") << 9 << QByteArray(";")
                                       << QByteArray("EX048073;");
    QTest::newRow("simulated TS-2000, header PC")
        << Rig::Simulated << QByteArray("PC;") << 6 << QByteArray(";") << QByteArray("PC073;");
    QTest::newRow("dummy rig, no reply end")
        << Rig::Dummy << QByteArray("EX048") << 8 << QByteArray() << QByteArray("EX048073");
}

void tst_RigServerPower::queryAnswersWithTheRigsPower()
{
    QFETCH(Rig, rig);
    QFETCH(QByteArray, command);
    QFETCH(int, replyLength);
    QFETCH(QByteArray, replyEnd);
    QFETCH(QByteArray, reply);

    startOn(rig, 73);
    if (QTest::currentTestFailed())
        return;
    QSignalSpy replies(f.server.get(), &RigControlServer::customReply);
    f.rig()->SendRigCommand(bytes(command), replyLength, bytes(replyEnd));
    QCOMPARE(replies.count(), 0); // raised from the event loop, never from inside the call
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 1, 5000);
    QCOMPARE(replies.at(0).at(0).toInt(), 1);
    QCOMPARE(replies.at(0).at(1).value<ByteArrayVariant>(), bytes(command));
    QCOMPARE(replyText(replies.at(0)), reply);
    if (rig == Rig::Simulated) {
        // The rig was asked through Hamlib's backend, never with the command as written.
        QVERIFY(f.station->log().contains("PC;\n"));
        QVERIFY(!f.station->log().contains("EX048"));
    }
}

void tst_RigServerPower::queryRoundsToWholeWatts_data()
{
    QTest::addColumn<QByteArray>("level");
    QTest::addColumn<QByteArray>("reply");
    // The dummy rig's full level is 100 W.
    QTest::newRow("40.5 W") << QByteArray("0.405") << QByteArray("EX048041;");
    QTest::newRow("40.49 W") << QByteArray("0.4049") << QByteArray("EX048040;");
    QTest::newRow("99.51 W") << QByteArray("0.9951") << QByteArray("EX048100;");
    QTest::newRow("0.49 W") << QByteArray("0.0049") << QByteArray("EX048000;");
}

// The watts Hamlib converts the level to are rounded to the nearest whole watt.
void tst_RigServerPower::queryRoundsToWholeWatts()
{
    QFETCH(QByteArray, level);
    QFETCH(QByteArray, reply);

    startOn(Rig::Dummy, 73);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(f.station->askRigctld(levelRequest('L') + ' ' + level).contains("RPRT 0"));
    QSignalSpy replies(f.server.get(), &RigControlServer::customReply);
    f.rig()->SendRigCommand(bytes("EX048;"), 9, bytes(";"));
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 1, 5000);
    QCOMPARE(replyText(replies.at(0)), reply);
}

void tst_RigServerPower::setSetsTheLevel_data()
{
    QTest::addColumn<Rig>("rig");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("level");

    QTest::newRow("dummy rig, 40 W") << Rig::Dummy << QByteArray("EX048040;") << QByteArray("0.400000");
    QTest::newRow("dummy rig in VFO mode, 40 W")
        << Rig::DummyVfoMode << QByteArray("EX048040;") << QByteArray("0.400000");
    QTest::newRow("simulated TS-2000, 40 W") << Rig::Simulated << QByteArray("EX048040;") << QByteArray("0.400000");
    QTest::newRow("simulated TS-2000, 5 W") << Rig::Simulated << QByteArray("EX048005;") << QByteArray("0.050000");
    QTest::newRow("dummy rig, 100 W") << Rig::Dummy << QByteArray("EX048100;") << QByteArray("1.000000");
    QTest::newRow("simulated TS-2000, 0 W") << Rig::Simulated << QByteArray("EX048000;") << QByteArray("0.000000");
}

// A set answers nothing; the backend then reports the level of those watts, and a query made
// right after the set (in the same turn of the event loop) reads it.
void tst_RigServerPower::setSetsTheLevel()
{
    QFETCH(Rig, rig);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, level);

    startOn(rig, 73);
    if (QTest::currentTestFailed())
        return;
    QSignalSpy replies(f.server.get(), &RigControlServer::customReply);
    // As the panel does, a query first: a set comes only once the power has been read.
    f.rig()->SendRigCommand(bytes("EX048;"), 9, bytes(";"));
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 1, 5000);
    f.rig()->SendRigCommand(bytes(command), 9, bytes(";"));
    f.rig()->SendRigCommand(bytes("EX048;"), 9, bytes(";"));
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 2, 5000);
    QCOMPARE(replies.at(1).at(1).value<ByteArrayVariant>(), bytes("EX048;"));
    QCOMPARE(replyText(replies.at(1)), command);
    QCOMPARE(levelReported(), level);
    if (rig == Rig::Simulated)
        QVERIFY(f.station->state().contains("power=" + command.mid(5, 3)));
    QTest::qWait(2 * ServerFixture::PollMs);
    QCOMPARE(replies.count(), 2); // the set itself was answered by nothing
}

// At 10 MHz, outside the TS-2000's transmit ranges, Hamlib converts nothing: the level counts
// as a share of the full power set in the window (50 W here).
void tst_RigServerPower::fullPowerCountsWhereHamlibCannotConvert()
{
    startOn(Rig::Simulated, 40, 50, {QStringLiteral("--freq-a"), QStringLiteral("10000000")});
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoAFreq(), 10000000, 3000);
    QSignalSpy replies(f.server.get(), &RigControlServer::customReply);
    f.rig()->SendRigCommand(bytes("EX048;"), 9, bytes(";"));
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 1, 5000);
    QCOMPARE(replyText(replies.at(0)), QByteArray("EX048020;"));

    f.rig()->SendRigCommand(bytes("EX048010;"), 9, bytes(";"));
    QTRY_VERIFY_WITH_TIMEOUT(f.station->state().contains("power=020"), 5000);
}

void tst_RigServerPower::commandsOfAnotherShapeRaise_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("replyLength");
    QTest::addColumn<QString>("why");

    QTest::newRow("a blank before the watts")
        << QByteArray("EX048 40;") << 9
        << QStringLiteral("after its header \"EX048\" come no whole watts (the header is as long as the reply "
                          "length 9 less three digits and the reply end)");
    QTest::newRow("no reply end") << QByteArray("EX048040") << 9
                                  << QStringLiteral("it does not end with the reply end \";\"");
    QTest::newRow("no header") << QByteArray(";") << 9 << QStringLiteral("it is shorter than its header");
    QTest::newRow("a header that does not fit the reply length")
        << QByteArray("PC;") << 9 << QStringLiteral("it is shorter than its header");
    // A header ending in digits needs the reply length to tell where it ends.
    QTest::newRow("reply length 0")
        << QByteArray("EX048;") << 0
        << QStringLiteral("the reply length 0 leaves no room for a header before three digits and the reply end");
    QTest::newRow("more watts than there can be")
        << QByteArray("EX0489999999999;") << 9 << QStringLiteral("more than 1000000 W");
    QTest::newRow("a byte that cannot be shown")
        << QByteArray("EX048\n40;") << 9 << QStringLiteral("\"EX048\\x0A40;\" cannot be read: after its header");
}

void tst_RigServerPower::commandsOfAnotherShapeRaise()
{
    QFETCH(QByteArray, command);
    QFETCH(int, replyLength);
    QFETCH(QString, why);

    startOn(Rig::Simulated, 50);
    if (QTest::currentTestFailed())
        return;
    const qsizetype mark = f.station->log().size();
    QSignalSpy replies(f.server.get(), &RigControlServer::customReply);
    QString message;
    try {
        f.rig()->SendRigCommand(bytes(command), replyLength, bytes(";"));
    } catch (const RigError& error) {
        message = QString::fromUtf8(error.what());
    }
    QVERIFY2(message.startsWith(QStringLiteral("The power command \"")), qPrintable(message));
    QVERIFY2(message.contains(why), qPrintable(message));
    QVERIFY(!message.contains('\n'));
    QTest::qWait(2 * ServerFixture::PollMs);
    QVERIFY(replies.isEmpty());
    QVERIFY(!f.logSince(mark).contains("PC"));
    QVERIFY(f.station->state().contains("power=050"));
}

void tst_RigServerPower::aQueryNeverSetsThePower_data()
{
    QTest::addColumn<Rig>("rig");
    QTest::addColumn<int>("replyLength");

    // A reply length too short for the header "EX048": by its length alone the query reads as
    // "EX" and 48 W, "EX0" and 48 W, "EX04" and 8 W.
    QTest::newRow("dummy rig, reply length 6") << Rig::Dummy << 6;
    QTest::newRow("dummy rig, reply length 7") << Rig::Dummy << 7;
    QTest::newRow("dummy rig, reply length 8") << Rig::Dummy << 8;
    QTest::newRow("simulated TS-2000, reply length 6") << Rig::Simulated << 6;
}

// The panel's 2 s query with such a reply length is refused, naming it, each time it comes;
// the rig's power stays where it was.
void tst_RigServerPower::aQueryNeverSetsThePower()
{
    QFETCH(Rig, rig);
    QFETCH(int, replyLength);

    startOn(rig, 73);
    if (QTest::currentTestFailed())
        return;
    QSignalSpy replies(f.server.get(), &RigControlServer::customReply);
    for (int query = 0; query < 3; ++query) {
        QString message;
        try {
            f.rig()->SendRigCommand(bytes("EX048;"), replyLength, bytes(";"));
        } catch (const RigError& error) {
            message = QString::fromUtf8(error.what());
        }
        QVERIFY2(message.startsWith(QStringLiteral("The power command \"EX048;\" cannot be read")),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("reply length %1").arg(replyLength)), qPrintable(message));
    }
    QTest::qWait(2 * ServerFixture::PollMs);
    QVERIFY(replies.isEmpty());
    QCOMPARE(levelReported(), QByteArray("0.730000"));
    if (rig == Rig::Simulated)
        QVERIFY(f.station->state().contains("power=073"));
}

// While the server connects, a power query waits and is answered once the link is ready;
// while the rig is offline it raises, as every custom command does.
void tst_RigServerPower::connectingWaitsAndOfflineRaises()
{
    QVERIFY(f.setUp());
    RigServerConfig config = f.config(f.station->port);
    config.power = RigServerConfig::PowerCommands::Hamlib;
    f.startServer(config);
    QSignalSpy replies(f.server.get(), &RigControlServer::customReply);
    QVERIFY(f.server->connecting());
    f.rig()->SendRigCommand(bytes("EX048;"), 9, bytes(";"));
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 1, 10000);
    QCOMPARE(replyText(replies.at(0)), QByteArray("EX048050;"));

    f.station->stopRigctld();
    QTRY_VERIFY_WITH_TIMEOUT(!f.server->online(), 5000);
    QString message;
    try {
        f.rig()->SendRigCommand(bytes("EX048040;"), 9, bytes(";"));
    } catch (const RigError& error) {
        message = QString::fromUtf8(error.what());
    }
    QCOMPARE(message, QStringLiteral("Rig is not responding"));
}

// A rig answers nothing to a set it takes: the set is read back by the query behind it in
// the same request, so nothing waits for the answer that never comes, and the panel has the
// new power at once.
void tst_RigServerPower::aSetAsWrittenIsReadBackAtOnce()
{
    startAsWritten(50);
    if (QTest::currentTestFailed())
        return;
    QSignalSpy replies(f.server.get(), &RigControlServer::customReply);
    QVERIFY(query(replies, 1));
    QCOMPARE(replyText(replies.at(0)), QByteArray("EX048050;"));
    const qsizetype mark = f.station->log().size();
    f.rig()->SendRigCommand(bytes("EX048040;"), 9, bytes(";"));
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 2, 10000);
    QCOMPARE(replies.at(1).at(1).value<ByteArrayVariant>(), bytes("EX048;"));
    QCOMPARE(replyText(replies.at(1)), QByteArray("EX048040;"));
    QVERIFY(f.logSince(mark).contains("EX048040;\nEX048;\n"));
    QVERIFY(f.station->state().contains("power=040"));
    QCOMPARE(m_boxes.texts(), QStringList());
    resetProgramState();
}

// A set the rig answers "?;" to (the TS-2000's menu takes three digits) is shown to the
// operator with the rig's answer; the power stays, and the rig is read right after it.
void tst_RigServerPower::aSetTheRigRefusesIsShown()
{
    startAsWritten(50);
    if (QTest::currentTestFailed())
        return;
    QSignalSpy replies(f.server.get(), &RigControlServer::customReply);
    QVERIFY(query(replies, 1));
    f.rig()->SendRigCommand(bytes("EX0481000;"), 9, bytes(";"));
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes.texts(),
                              QStringList{"The rig did not take the power setting \"EX0481000;\": it answered \"?;\""},
                              10000);
    QVERIFY(f.station->state().contains("power=050"));
    QVERIFY(query(replies, replies.count() + 1));
    QCOMPARE(replyText(replies.last()), QByteArray("EX048050;"));
    QVERIFY(f.server->online());
    QCOMPARE(m_boxes.texts().size(), 1);
    resetProgramState();
}

void tst_RigServerPower::aReadingAboveFullPowerIsNoReading_data()
{
    QTest::addColumn<QStringList>("simulatorArguments");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("replyLength");

    // The TS-2000's power menu keeps any three digits.
    QTest::newRow("power menu") << QStringList() << QByteArray("EX048") << 9;
    QTest::newRow("PC, unclamped") << QStringList{QStringLiteral("--quirk"), QStringLiteral("pc-unclamped")}
                                   << QByteArray("PC") << 6;
}

// A rig that keeps 255 W where its full power is 100 W (Hamlib's figure at 14.074 MHz): 255 W is
// no reading. It is not handed to the panel, and the operator is told once while it repeats,
// again after a reading was taken.
void tst_RigServerPower::aReadingAboveFullPowerIsNoReading()
{
    QFETCH(QStringList, simulatorArguments);
    QFETCH(QByteArray, header);
    QFETCH(int, replyLength);

    startAsWritten(50, simulatorArguments);
    if (QTest::currentTestFailed())
        return;
    const QByteArray query = header + ';';
    const auto send = [&](const QByteArray& command) {
        f.rig()->SendRigCommand(bytes(command), replyLength, bytes(";"));
    };
    QSignalSpy replies(f.server.get(), &RigControlServer::customReply);
    send(query);
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 1, 10000);
    QCOMPARE(replyText(replies.at(0)), header + "050;");

    const QString box = QStringLiteral("The rig's answer \"") + QString::fromLatin1(header)
                        + QStringLiteral("255;\" to the power query \"") + QString::fromLatin1(query)
                        + QStringLiteral("\" says 255 W, more than the rig's full power of 100 W: it is not shown.");
    send(header + "255;");
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes.texts(), QStringList{box}, 10000);
    QVERIFY(f.station->state().contains("power=255"));
    const qsizetype mark = f.station->log().size();
    send(query);
    send(query);
    send(header + "060;");
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 2, 10000); // after the two before it
    QCOMPARE(replies.at(1).at(1).value<ByteArrayVariant>(), bytes(query));
    QCOMPARE(replyText(replies.at(1)), header + "060;");
    QCOMPARE(f.logSince(mark).count(query + '\n'), 3);
    QCOMPARE(m_boxes.texts(), QStringList{box});

    send(header + "255;");
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes.texts(), (QStringList{box, box}), 10000);
    QCOMPARE(replies.count(), 2);
    resetProgramState();
}

void tst_RigServerPower::aModelWithoutAPowerKeyGetsTheWindowsPath_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("rig");
    QTest::addColumn<QByteArray>("textInLog"); // how the query as written would show in the rig's log

    QTest::newRow("IC-7300") << 3073 << "ic7300" << QByteArray("45 58 30 34 38 3B");
    QTest::newRow("FT-991") << 1035 << "ft991a" << QByteArray("EX048;");
}

// A rigserver.ini written by hand, naming the rig and no power path: the power commands go
// through Hamlib, as the settings window would have chosen, and no Kenwood text reaches the
// rig.
void tst_RigServerPower::aModelWithoutAPowerKeyGetsTheWindowsPath()
{
    QFETCH(int, model);
    QFETCH(QString, rig);
    QFETCH(QByteArray, textInLog);

    QVERIFY(f.setUp(false, false, {QStringLiteral("--rig"), rig}));
    QVERIFY(f.station->startRigctld(model, ServerFixture::PollMs));
    QVERIFY(f.station->controlOk("power 50"));
    QVERIFY(writeFile(f.configPath(), QStringLiteral("[rig]\nmodel=%1\ndevice=%2\n[rigctld]\nport=%3\nstart=false\n"
                                                     "[poll]\nintervalMs=%4\n")
                                          .arg(model)
                                          .arg(f.station->device())
                                          .arg(f.station->port)
                                          .arg(ServerFixture::PollMs)
                                          .toUtf8()));
    RigctldServer::Options options;
    options.configPath = f.configPath();
    options.rigsimPath = ServerFixture::rigsimPath();
    f.server = std::make_unique<RigctldServer>(options);
    f.server->connectToServer();
    QCOMPARE(f.server->config().power, RigServerConfig::PowerCommands::Hamlib);
    WAIT_ONLINE(f, 20000);

    QSignalSpy replies(f.server.get(), &RigControlServer::customReply);
    QVERIFY(query(replies, 1));
    QCOMPARE(replyText(replies.at(0)), QByteArray("EX048050;"));
    f.rig()->SendRigCommand(bytes("EX048040;"), 9, bytes(";"));
    QVERIFY(query(replies, 2));
    QCOMPARE(replyText(replies.at(1)), QByteArray("EX048040;"));
    QVERIFY(f.station->state().contains("power=040"));
    QVERIFY2(!f.station->log().contains(textInLog), f.station->log().right(400).constData());
}

// A rig that takes 0.8 s for each answer stays online while its power is set and read: two
// quick presets (each set with its query behind it, and a read-back query) keep the rig busy
// 3.2 s between two poll rounds, and those answers count as the rig answering, as the poll's
// own do.
void tst_RigServerPower::powerAnswersKeepASlowRigOnline()
{
    QVERIFY(f.setUp());
    f.startServer(f.config(f.station->port));
    WAIT_ONLINE(f, 20000);
    QVERIFY(f.station->controlOk("slow 800"));
    QSignalSpy replies(f.server.get(), &RigControlServer::customReply);
    QVERIFY(query(replies, 1));
    bool wentOffline = false;
    QObject watch;
    connect(f.server.get(), &RigControlServer::statusChange, &watch, [this, &wentOffline] {
        if (!f.server->online())
            wentOffline = true;
    });
    for (int round = 1; round <= 3; ++round) {
        for (const QByteArray watts : {"040", "060"}) {
            f.rig()->SendRigCommand(bytes("EX048" + watts + ';'), 9, bytes(";"));
            f.rig()->SendRigCommand(bytes("EX048;"), 9, bytes(";"));
        }
        QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 1 + 4 * round, 20000);
        QVERIFY2(!wentOffline, qPrintable(f.server->statusText()));
    }
    QVERIFY(f.station->state().contains("power=060"));
    f.rig()->SetVfoAFreq(14075000); // a click now reaches the rig
    QTRY_VERIFY_WITH_TIMEOUT(f.station->state().contains("freq-a=14075000"), 15000);
    QVERIFY(!wentOffline);
}

QTEST_GUILESS_MAIN(tst_RigServerPower)
#include "tst_rigserver_power.moc"
