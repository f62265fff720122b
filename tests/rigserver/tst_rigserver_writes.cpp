// The rig server's writes against a real rigctld and the simulated rig: what reaches the rig
// for each write, the panel's split flows with its default settings, the mode copy, VFO
// selects, custom commands; with rigctld in VFO mode and without it.
#include "ServerFixture.h"
#include "support/PanelCalls.h"

namespace {

int vfoStateOf(const QByteArray& rx, const QByteArray& tx)
{
    if (rx == "a")
        return tx == "a" ? RigState::VfoAA : RigState::VfoAB;
    return tx == "b" ? RigState::VfoBB : RigState::VfoBA;
}

// The warnings that name a text, counted while it lives.
class WarningCount {
public:
    explicit WarningCount(const QString& text)
    {
        s_text = text;
        s_count = 0;
        m_previous = qInstallMessageHandler(&WarningCount::handle);
    }
    ~WarningCount() { qInstallMessageHandler(m_previous); }
    int count() const { return s_count; }
    static QString last() { return s_last; }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtWarningMsg && message.contains(s_text)) {
            ++s_count;
            s_last = message;
        }
    }
    static inline QString s_text;
    static inline QString s_last;
    static inline int s_count = 0;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

class tst_RigServerWrites : public ServerTestCase {
    Q_OBJECT
private slots:
    void writesReachTheRig_data();
    void writesReachTheRig();
    void panelSplitFlows_data();
    void panelSplitFlows();
    void quickStepsAddUp_data();
    void quickStepsAddUp();
    void modeCopiedExactly_data();
    void modeCopiedExactly();
    void unreadModeIsNotWritten();
    void vfoClickReachesRigAfterRigChangedVfo_data();
    void vfoClickReachesRigAfterRigChangedVfo();
    void splitOffNeverHopsTheReceiver_data();
    void splitOffNeverHopsTheReceiver();
    void powerQueryAndSetRoundTrip();
    void repliesOfAnotherShapeAreHandedOn_data();
    void repliesOfAnotherShapeAreHandedOn();
    void hostileHeaderBytesReachTheRigAsBytes();
    void writesAndCommandsWhileOfflineRaise();
    void dummyRig_data();
    void dummyRig();
    void hamlibModeCopiedExactly_data();
    void hamlibModeCopiedExactly();

private:
    // The simulator in the state rx/tx, the server online and showing it.
    void startOn(const QByteArray& rx, const QByteArray& tx, bool vfoMode = false)
    {
        QVERIFY(f.setUp(true, vfoMode));
        QVERIFY(f.station->controlOk("rx " + rx));
        QVERIFY(f.station->controlOk("tx " + tx));
        f.startServer(f.station->port);
        WAIT_ONLINE(f, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoState(), vfoStateOf(rx, tx), 3000);
    }
};

void tst_RigServerWrites::writesReachTheRig_data()
{
    QTest::addColumn<QByteArray>("rx");
    QTest::addColumn<QByteArray>("tx");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("cat");      // what the rig must receive
    QTest::addColumn<QByteArray>("rigState"); // and its state after

    QTest::newRow("VFO A frequency") << QByteArray("a") << QByteArray("a") << QByteArray("VfoAFreq") << 7001000
                                     << QByteArray("FA00007001000;") << QByteArray("freq-a=7001000");
    QTest::newRow("VFO B frequency") << QByteArray("a") << QByteArray("a") << QByteArray("VfoBFreq") << 7002000
                                     << QByteArray("FB00007002000;") << QByteArray("freq-b=7002000");
    QTest::newRow("select B") << QByteArray("a") << QByteArray("a") << QByteArray("VfoState") << RigState::SelectVfoB
                              << QByteArray("FR1;FT1;") << QByteArray("rx=b tx=b");
    QTest::newRow("select A keeps split") << QByteArray("b") << QByteArray("a") << QByteArray("VfoState")
                                          << RigState::SelectVfoA << QByteArray("FR0;FT1;") << QByteArray("rx=a tx=b");
    QTest::newRow("transmit on B") << QByteArray("a") << QByteArray("a") << QByteArray("SplitState")
                                   << RigState::SplitOn << QByteArray("FT1;") << QByteArray("rx=a tx=b");
    QTest::newRow("transmit on A") << QByteArray("a") << QByteArray("b") << QByteArray("SplitState")
                                   << RigState::SplitOff << QByteArray("FT0;") << QByteArray("rx=a tx=a");
    QTest::newRow("transmit on B, B receives") << QByteArray("b") << QByteArray("a") << QByteArray("SplitState")
                                               << RigState::SplitOn << QByteArray("FT1;") << QByteArray("rx=b tx=b");
    QTest::newRow("transmit on A, B receives") << QByteArray("b") << QByteArray("b") << QByteArray("SplitState")
                                               << RigState::SplitOff << QByteArray("FT0;") << QByteArray("rx=b tx=a");
    QTest::newRow("VfoState 512") << QByteArray("a") << QByteArray("a") << QByteArray("VfoState") << RigState::VfoBA
                                  << QByteArray("FR1;FT0;") << QByteArray("rx=b tx=a");
    QTest::newRow("mode CW") << QByteArray("a") << QByteArray("a") << QByteArray("RigMode") << RigParam::ModeCwUpper
                             << QByteArray("MD3;") << QByteArray("mode-a=3");
}

void tst_RigServerWrites::writesReachTheRig()
{
    QFETCH(QByteArray, rx);
    QFETCH(QByteArray, tx);
    QFETCH(QByteArray, property);
    QFETCH(int, value);
    QFETCH(QByteArray, cat);
    QFETCH(QByteArray, rigState);

    startOn(rx, tx);
    if (QTest::currentTestFailed())
        return;
    const qsizetype mark = f.station->log().size();
    if (property == "VfoAFreq")
        f.rig()->SetVfoAFreq(value);
    else if (property == "VfoBFreq")
        f.rig()->SetVfoBFreq(value);
    else if (property == "VfoState")
        f.rig()->SetVfoState(value);
    else if (property == "SplitState")
        f.rig()->SetSplitState(value);
    else
        f.rig()->SetRigMode(value);
    QTRY_VERIFY_WITH_TIMEOUT(f.logSince(mark).replace('\n', "").contains(cat), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(f.station->state().contains(rigState), 3000);
}

void tst_RigServerWrites::panelSplitFlows_data()
{
    QTest::addColumn<bool>("vfoMode");
    QTest::addColumn<QByteArray>("rx");
    QTest::addColumn<QByteArray>("tx");
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<QByteArray>("rigState");

    struct Flow {
        const char* name;
        const char* rx;
        const char* tx;
        const char* action;
        const char* rigState;
    };
    // VFO A starts at 14,074,000 Hz, VFO B at 14,076,000 Hz.
    const Flow flows[] = {
        {"split off, A receiving", "a", "b", "split off", "freq-a=14074000 freq-b=14076000 rx=a tx=a"},
        {"split off, B receiving", "b", "a", "split off", "freq-a=14074000 freq-b=14076000 rx=b tx=b"},
        {"split click on A alone", "a", "a", "split off", "rx=a tx=a"},
        {"split click on B alone", "b", "b", "split off", "rx=b tx=b"},
        {"+1 kHz from A alone", "a", "a", "step 1000", "freq-a=14074000 freq-b=14075000 rx=a tx=b"},
        {"-1 kHz from A alone", "a", "a", "step -1000", "freq-a=14074000 freq-b=14073000 rx=a tx=b"},
        {"+1 kHz from B alone", "b", "b", "step 1000", "freq-a=14077000 freq-b=14076000 rx=b tx=a"},
        {"-100 Hz from B alone", "b", "b", "step -100", "freq-a=14075900 freq-b=14076000 rx=b tx=a"},
        {"-100 Hz in split A/B", "a", "b", "step -100", "freq-a=14074000 freq-b=14075900 rx=a tx=b"},
        {"+100 Hz in split B/A", "b", "a", "step 100", "freq-a=14074100 freq-b=14076000 rx=b tx=a"},
        {"VFO B click", "a", "a", "vfo b", "rx=b tx=b"},
        {"VFO A click", "b", "b", "vfo a", "rx=a tx=a"},
        {"VFO A click in split B/A", "b", "a", "vfo a", "rx=a tx=b"},
    };
    for (bool vfoMode : {true, false}) {
        for (const Flow& flow : flows) {
            QTest::addRow("%s, %s", flow.name, vfoMode ? "VFO mode" : "no VFO mode")
                << vfoMode << QByteArray(flow.rx) << QByteArray(flow.tx) << QByteArray(flow.action)
                << QByteArray(flow.rigState);
        }
    }
}

// The panel's own call sequences with its default settings (split sent inverted while VFO B
// receives), against the rig.
void tst_RigServerWrites::panelSplitFlows()
{
    QFETCH(bool, vfoMode);
    QFETCH(QByteArray, rx);
    QFETCH(QByteArray, tx);
    QFETCH(QByteArray, action);
    QFETCH(QByteArray, rigState);

    startOn(rx, tx, vfoMode);
    if (QTest::currentTestFailed())
        return;
    const QList<QByteArray> words = action.split(' ');
    if (words[0] == "step")
        PanelCalls::shiftTxFreq(*f.rig(), words[1].toInt());
    else if (words[0] == "split")
        PanelCalls::splitOffClick(*f.rig());
    else
        PanelCalls::vfoClick(*f.rig(), words[1] == "a" ? RigState::SelectVfoA : RigState::SelectVfoB);

    QTRY_VERIFY2_WITH_TIMEOUT(f.station->state().contains(rigState), f.station->state().constData(), 3000);
    // The server reports what the rig now does.
    const QByteArray state = f.station->state();
    const int expected = vfoStateOf(state.mid(state.indexOf("rx=") + 3, 1), state.mid(state.indexOf("tx=") + 3, 1));
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoState(), expected, 3000);
    QCOMPARE(f.rig()->SplitState(),
             expected == RigState::VfoAB || expected == RigState::VfoBA ? RigState::SplitOn : RigState::SplitOff);
}

void tst_RigServerWrites::quickStepsAddUp_data()
{
    QTest::addColumn<QByteArray>("rx");
    QTest::addColumn<QByteArray>("tx");
    QTest::addColumn<QByteArray>("rigState");
    QTest::newRow("split A/B") << QByteArray("a") << QByteArray("b") << QByteArray("freq-b=14076300 rx=a tx=b");
    QTest::newRow("split B/A") << QByteArray("b") << QByteArray("a") << QByteArray("freq-a=14074300");
}

// Three +100 Hz clicks in quick succession (no event between them) move the rig by 300 Hz.
void tst_RigServerWrites::quickStepsAddUp()
{
    QFETCH(QByteArray, rx);
    QFETCH(QByteArray, tx);
    QFETCH(QByteArray, rigState);
    startOn(rx, tx);
    if (QTest::currentTestFailed())
        return;
    for (int i = 0; i < 3; ++i)
        PanelCalls::shiftTxFreq(*f.rig(), 100);
    QTRY_VERIFY_WITH_TIMEOUT(f.station->state().contains(rigState), 3000);
    QTest::qWait(3 * ServerFixture::PollMs);
    QVERIFY(f.station->state().contains(rigState));
}

void tst_RigServerWrites::modeCopiedExactly_data()
{
    QTest::addColumn<QByteArray>("from"); // the VFO alone that receives
    QTest::addColumn<QByteArray>("modeDigit");
    QTest::addColumn<QByteArray>("rigState");
    for (const char* from : {"a", "b"}) {
        const QByteArray other = QByteArray(from) == "a" ? "b" : "a";
        for (const char* digit : {"9", "6", "7", "1", "3", "5", "4"}) {
            QTest::addRow("mode %s from %s", digit, from)
                << QByteArray(from) << QByteArray(digit) << QByteArray("mode-" + other + "=" + digit);
        }
    }
}

// From a VFO alone, a step copies that VFO's mode to the other VFO as exactly that mode
// (FSK-R stays FSK-R: "MD9;", never a mode the rig lacks).
void tst_RigServerWrites::modeCopiedExactly()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, modeDigit);
    QFETCH(QByteArray, rigState);
    QVERIFY(f.setUp());
    QVERIFY(f.station->controlOk("rx " + from));
    QVERIFY(f.station->controlOk("tx " + from));
    QVERIFY(f.station->controlOk("mode " + modeDigit));
    f.startServer(f.station->port);
    WAIT_ONLINE(f, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(f.rig()->RigMode() != 0, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoState(), vfoStateOf(from, from), 3000);
    const qsizetype mark = f.station->log().size();

    PanelCalls::shiftTxFreq(*f.rig(), 1000);
    QTRY_VERIFY2_WITH_TIMEOUT(f.station->state().contains(rigState),
                              f.station->state() + " | " + f.logSince(mark).replace('\n', ' '), 3000);
    QVERIFY(f.logSince(mark).contains("MD" + modeDigit + ";"));
    QVERIFY(!f.logSince(mark).contains("?;"));
}

void tst_RigServerWrites::unreadModeIsNotWritten()
{
    startOn("a", "a");
    if (QTest::currentTestFailed())
        return;
    const qsizetype mark = f.station->log().size();
    f.rig()->SetVfoState(RigState::SelectVfoB);
    f.rig()->SetRigMode(0); // nothing to copy: no error, nothing sent
    f.rig()->SetVfoBFreq(7050000);
    QTRY_VERIFY_WITH_TIMEOUT(f.station->state().contains("freq-b=7050000"), 3000);
    QTest::qWait(2 * ServerFixture::PollMs);
    QVERIFY(!QString::fromLatin1(f.logSince(mark)).contains(QRegularExpression(QStringLiteral("MD\\d;"))));
    QVERIFY_THROWS_EXCEPTION(RigError, f.rig()->SetRigMode(12345));
}

void tst_RigServerWrites::vfoClickReachesRigAfterRigChangedVfo_data()
{
    QTest::addColumn<QByteArray>("changedTo");
    QTest::addColumn<int>("click");
    QTest::addColumn<QByteArray>("rigState");
    QTest::newRow("rig went to B, click A") << QByteArray("b") << RigState::SelectVfoA << QByteArray("rx=a tx=a");
    QTest::newRow("rig went to A, click B") << QByteArray("a") << RigState::SelectVfoB << QByteArray("rx=b tx=b");
}

// The rig changes VFO by itself; a click on the VFO it left, right after the server has seen
// the change, brings it back.
void tst_RigServerWrites::vfoClickReachesRigAfterRigChangedVfo()
{
    QFETCH(QByteArray, changedTo);
    QFETCH(int, click);
    QFETCH(QByteArray, rigState);
    const QByteArray start = changedTo == "a" ? "b" : "a";
    startOn(start, start);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(f.station->controlOk("rx " + changedTo));
    QVERIFY(f.station->controlOk("tx " + changedTo));
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoState(), vfoStateOf(changedTo, changedTo), 3000);
    const qsizetype mark = f.station->log().size();
    PanelCalls::vfoClick(*f.rig(), click);
    QTRY_VERIFY_WITH_TIMEOUT(f.station->state().contains(rigState), 3000);
    QVERIFY(f.logSince(mark).contains(click == RigState::SelectVfoA ? "FR0;" : "FR1;"));
}

void tst_RigServerWrites::splitOffNeverHopsTheReceiver_data()
{
    QTest::addColumn<QByteArray>("rx");
    QTest::addColumn<QByteArray>("tx");
    QTest::addColumn<QByteArray>("rigState");
    QTest::newRow("A receives, B transmits") << QByteArray("a") << QByteArray("b") << QByteArray("rx=a tx=a");
    QTest::newRow("B receives, A transmits") << QByteArray("b") << QByteArray("a") << QByteArray("rx=b tx=b");
    QTest::newRow("B alone, split already off") << QByteArray("b") << QByteArray("b") << QByteArray("rx=b tx=b");
}

// Turning split off moves the transmit VFO only: the receiver never visits the other VFO.
void tst_RigServerWrites::splitOffNeverHopsTheReceiver()
{
    QFETCH(QByteArray, rx);
    QFETCH(QByteArray, tx);
    QFETCH(QByteArray, rigState);
    startOn(rx, tx);
    if (QTest::currentTestFailed())
        return;
    const qsizetype mark = f.station->log().size();
    PanelCalls::splitOffClick(*f.rig());
    QTRY_VERIFY_WITH_TIMEOUT(f.station->state().contains(rigState), 3000);
    QTest::qWait(2 * ServerFixture::PollMs);
    QVERIFY2(!f.logSince(mark).contains("FR"), f.logSince(mark).constData());
}

void tst_RigServerWrites::powerQueryAndSetRoundTrip()
{
    startOn("a", "a");
    if (QTest::currentTestFailed())
        return;
    QSignalSpy replies(f.server.get(), &RigControlServer::customReply);

    f.rig()->SendRigCommand(bytes("EX048;"), 9, bytes(";"));
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 1, 3000);
    QCOMPARE(replies.at(0).at(0).toInt(), 1);
    QCOMPARE(replies.at(0).at(1).value<ByteArrayVariant>(), bytes("EX048;"));
    QCOMPARE(replies.at(0).at(2).value<ByteArrayVariant>(), bytes("EX048050;"));

    // A set has no answer; the query after it sees the new value.
    f.rig()->SendRigCommand(bytes("EX048100;"), 0, bytes(";"));
    f.rig()->SendRigCommand(bytes("EX048;"), 9, bytes(";"));
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 2, 10000);
    QCOMPARE(replies.at(1).at(1).value<ByteArrayVariant>(), bytes("EX048;"));
    QCOMPARE(replies.at(1).at(2).value<ByteArrayVariant>(), bytes("EX048100;"));
    QVERIFY(f.station->state().contains("power=100"));

    // By count rather than by end byte.
    f.rig()->SendRigCommand(bytes("EX048;"), 9, ByteArrayVariant());
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 3, 3000);
    QCOMPARE(replies.at(2).at(2).value<ByteArrayVariant>(), bytes("EX048100;"));
}

// A reply without the end string or length the settings expect is still the rig's answer:
// it is handed on as it came (the panel's rules may well take it), and when replies keep
// coming so, a warning says it once.
void tst_RigServerWrites::repliesOfAnotherShapeAreHandedOn_data()
{
    QTest::addColumn<int>("replyLength");
    QTest::addColumn<QByteArray>("replyEnd");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("warning"); // empty: none

    QTest::newRow("as expected") << 9 << QByteArray(";") << QByteArray("EX048050;") << QString();
    QTest::newRow("an end the replies never carry") << 9 << QByteArray("\r\n") << QByteArray("EX048050;")
                                                    << "(to end with \"\\x0d\\x0a\"): the last was \"EX048050;\"";
    QTest::newRow("no end string, by byte count")
        << 8 << QByteArray("#") << QByteArray("EX048050") << "(to end with \"#\"): the last was \"EX048050\"";
}

void tst_RigServerWrites::repliesOfAnotherShapeAreHandedOn()
{
    QFETCH(int, replyLength);
    QFETCH(QByteArray, replyEnd);
    QFETCH(QByteArray, reply);
    QFETCH(QString, warning);
    startOn("a", "a");
    if (QTest::currentTestFailed())
        return;
    QSignalSpy replies(f.server.get(), &RigControlServer::customReply);
    WarningCount warnings("keep not being as the settings expect");

    for (int i = 1; i <= 5; ++i) {
        f.rig()->SendRigCommand(bytes("EX048;"), replyLength, bytes(replyEnd));
        QTRY_COMPARE_WITH_TIMEOUT(replies.count(), i, 5000);
        QCOMPARE(replies.last().at(2).value<ByteArrayVariant>(), bytes(reply));
    }
    QCOMPARE(warnings.count(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty())
        QVERIFY2(WarningCount::last().contains(warning), qPrintable(WarningCount::last()));
    // The polls went on meanwhile.
    QVERIFY(f.station->controlOk("freq-a 7040000"));
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoAFreq(), 7040000, 5000);
    QVERIFY(f.server->online());
}

void tst_RigServerWrites::hostileHeaderBytesReachTheRigAsBytes()
{
    startOn("a", "a");
    if (QTest::currentTestFailed())
        return;
    const QByteArray hostile("EX\n \\048;");
    f.rig()->SendRigCommand(bytes(hostile), 9, bytes(";"));
    QTRY_VERIFY_WITH_TIMEOUT(f.station->log().contains(hostile), 3000);

    // rigctld ran nothing else from those bytes: the link is still in step.
    QSignalSpy replies(f.server.get(), &RigControlServer::customReply);
    f.rig()->SendRigCommand(bytes("EX048;"), 9, bytes(";"));
    QTRY_VERIFY_WITH_TIMEOUT(!replies.isEmpty(), 5000);
    QCOMPARE(replies.last().at(2).value<ByteArrayVariant>(), bytes("EX048050;"));
    QVERIFY(f.station->controlOk("freq-b 7030000"));
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoBFreq(), 7030000, 3000);
    QVERIFY(f.server->online());
}

void tst_RigServerWrites::writesAndCommandsWhileOfflineRaise()
{
    startOn("a", "a");
    if (QTest::currentTestFailed())
        return;
    f.station->stopRigctld();
    QTRY_VERIFY_WITH_TIMEOUT(!f.server->online(), 5000);
    QCOMPARE(f.rig()->VfoAFreq(), 14074000); // the last values read stay
    QVERIFY_THROWS_EXCEPTION(RigError, f.rig()->SetVfoAFreq(7000000));
    QVERIFY_THROWS_EXCEPTION(RigError, f.rig()->SetSplitState(RigState::SplitOn));
    QVERIFY_THROWS_EXCEPTION(RigError, f.rig()->SendRigCommand(bytes("EX048;"), 9, bytes(";")));
    try {
        f.rig()->SendRigCommand(bytes("EX048;"), 9, bytes(";"));
    } catch (const RigError& error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Rig is not responding"));
    }

    // Nothing refused is sent later.
    const qsizetype mark = f.station->log().size();
    QVERIFY(f.station->startRigctld(RigServerConfig::SimulatedRigModel, ServerFixture::PollMs));
    WAIT_ONLINE(f, 15000);
    QTest::qWait(3 * ServerFixture::PollMs);
    QVERIFY(!f.logSince(mark).contains("FA00007000000;"));
    QVERIFY(!f.logSince(mark).contains("EX048;"));
}

void tst_RigServerWrites::dummyRig_data()
{
    QTest::addColumn<bool>("vfoMode");
    QTest::newRow("VFO mode") << true;
    QTest::newRow("no VFO mode") << false;
}

// Hamlib's dummy rig: Hamlib's own commands throughout; it never answers custom commands.
void tst_RigServerWrites::dummyRig()
{
    QFETCH(bool, vfoMode);
    QVERIFY(f.setUp(false));
    QVERIFY(f.station->startRigctld(1, ServerFixture::PollMs, vfoMode));
    f.startServer(f.station->port);
    WAIT_ONLINE(f, 10000);
    QCOMPARE(f.rig()->VfoState(), RigState::VfoAA); // the dummy says "Main" or "VFOA"
    QSignalSpy replies(f.server.get(), &RigControlServer::customReply);
    f.rig()->SendRigCommand(bytes("FA;"), 14, bytes(";"));

    f.rig()->SetVfoAFreq(145100000);
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoAFreq(), 145100000, 3000);
    PanelCalls::shiftTxFreq(*f.rig(), 1000);
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoState(), RigState::VfoAB, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoBFreq(), 145101000, 3000);
    QCOMPARE(f.rig()->SplitState(), RigState::SplitOn);
    PanelCalls::splitOffClick(*f.rig());
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoState(), RigState::VfoAA, 3000);

    // Polls went on past the unanswered command, and no reply event came.
    f.station->stopRigctld();
    QTRY_VERIFY_WITH_TIMEOUT(!f.server->online(), 5000);
    QVERIFY(replies.isEmpty());
}

void tst_RigServerWrites::hamlibModeCopiedExactly_data()
{
    QTest::addColumn<QByteArray>("mode"); // as rigctld 4.5 prints it
    for (const char* mode : {"USB", "PKTUSB", "PKTLSB", "FM-D", "AM-D", "FMN", "PKTFMN", "C4FM"})
        QTest::newRow(mode) << QByteArray(mode);
}

// On rigs driven through Hamlib's own commands (the dummy rig here), a step from VFO A alone
// copies its mode to VFO B as exactly that mode, data modes included.
void tst_RigServerWrites::hamlibModeCopiedExactly()
{
    QFETCH(QByteArray, mode);
    QVERIFY(f.setUp(false));
    QVERIFY(f.station->startRigctld(1, ServerFixture::PollMs, true));
    // Each set is asked again until rigctld answers it (a loaded machine may keep it waiting).
    QTRY_VERIFY_WITH_TIMEOUT(f.station->askRigctld("M VFOA " + mode + " 0").contains("RPRT 0"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(f.station->askRigctld("M VFOB LSB 0").contains("RPRT 0"), 20000);
    f.startServer(f.station->port);
    WAIT_ONLINE(f, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(f.rig()->RigMode() != 0, 3000);

    PanelCalls::shiftTxFreq(*f.rig(), 1000);
    QTRY_COMPARE_WITH_TIMEOUT(f.rig()->VfoState(), RigState::VfoAB, 3000);
    // rigctld 4.5 closes a client's socket twice: a connection it accepts while another one
    // ends may be dropped, or kept and never served (that request then waits out its 5 s).
    // Each read is asked again within the budget.
    QTRY_COMPARE_WITH_TIMEOUT(rigctldFields(f.station->askRigctld("m VFOB")).value(1), "Mode: " + mode, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(rigctldFields(f.station->askRigctld("m VFOA")).value(1), "Mode: " + mode, 20000);
}

QTEST_GUILESS_MAIN(tst_RigServerWrites)
#include "tst_rigserver_writes.moc"
