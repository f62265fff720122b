/*
 * Tests the text control channel that sets a SimulatedRig's state and a FaultMode from lines such
 * as freq-a 7074000. changesState runs one line per row against a fresh rig and checks the answer
 * and stateLine. setsFaultMode checks that rejected values keep earlier settings.
 * controlAndCatSeeTheSameRig shows that the channel and a Ts2000Dialect act on one shared rig.
 * frontPanelKeys runs key presses through a dialect made by RigDialect::create.
 */
#include "rigsim/ControlChannel.h"
#include "rigsim/Ts2000Dialect.h"

#include <QTest>

class TestControlChannel : public QObject {
    Q_OBJECT
private slots:
    void changesState_data();
    void changesState();
    void setsFaultMode();
    void controlAndCatSeeTheSameRig();
    void frontPanelKeys_data();
    void frontPanelKeys();
};

void TestControlChannel::changesState_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("state");

    // The state of a fresh rig, which every error row expects unchanged; fields print in a fixed
    // order, with power as three digits.
    const QByteArray start =
        "freq-a=14074000 freq-b=14076000 rx=a tx=a mode-a=2 mode-b=2 power=050 data-a=0 data-b=0 ptt=0 echo=1";
    QTest::newRow("state") << QByteArray("state") << start << start;
    QTest::newRow("freq-a")
        << QByteArray("freq-a 7074000") << QByteArray("ok")
        << QByteArray(
               "freq-a=7074000 freq-b=14076000 rx=a tx=a mode-a=2 mode-b=2 power=050 data-a=0 data-b=0 ptt=0 echo=1");
    QTest::newRow("freq-b")
        << QByteArray("freq-b 3573000") << QByteArray("ok")
        << QByteArray(
               "freq-a=14074000 freq-b=3573000 rx=a tx=a mode-a=2 mode-b=2 power=050 data-a=0 data-b=0 ptt=0 echo=1");
    // Choosing the receive VFO alone leaves tx on a, so rx and tx can differ.
    QTest::newRow("rx leaves tx")
        << QByteArray("rx b") << QByteArray("ok")
        << QByteArray(
               "freq-a=14074000 freq-b=14076000 rx=b tx=a mode-a=2 mode-b=2 power=050 data-a=0 data-b=0 ptt=0 echo=1");
    QTest::newRow("tx")
        << QByteArray("tx b") << QByteArray("ok")
        << QByteArray(
               "freq-a=14074000 freq-b=14076000 rx=a tx=b mode-a=2 mode-b=2 power=050 data-a=0 data-b=0 ptt=0 echo=1");
    QTest::newRow("mode")
        << QByteArray("mode 3") << QByteArray("ok")
        << QByteArray(
               "freq-a=14074000 freq-b=14076000 rx=a tx=a mode-a=3 mode-b=2 power=050 data-a=0 data-b=0 ptt=0 echo=1");
    QTest::newRow("mode of VFO B")
        << QByteArray("mode-b 9") << QByteArray("ok")
        << QByteArray(
               "freq-a=14074000 freq-b=14076000 rx=a tx=a mode-a=2 mode-b=9 power=050 data-a=0 data-b=0 ptt=0 echo=1");
    // Power is zero-padded to three digits in the state line: 5 prints as 005.
    QTest::newRow("power")
        << QByteArray("power 5") << QByteArray("ok")
        << QByteArray(
               "freq-a=14074000 freq-b=14076000 rx=a tx=a mode-a=2 mode-b=2 power=005 data-a=0 data-b=0 ptt=0 echo=1");
    // Leading, repeated and trailing blanks and a trailing carriage return are all accepted around
    // the command and its value.
    QTest::newRow("blanks and line end")
        << QByteArray("  power   100 \r") << QByteArray("ok")
        << QByteArray(
               "freq-a=14074000 freq-b=14076000 rx=a tx=a mode-a=2 mode-b=2 power=100 data-a=0 data-b=0 ptt=0 echo=1");

    QTest::newRow("data mode of VFO A")
        << QByteArray("data-a on") << QByteArray("ok")
        << QByteArray(
               "freq-a=14074000 freq-b=14076000 rx=a tx=a mode-a=2 mode-b=2 power=050 data-a=1 data-b=0 ptt=0 echo=1");
    QTest::newRow("data mode of VFO B")
        << QByteArray("data-b on") << QByteArray("ok")
        << QByteArray(
               "freq-a=14074000 freq-b=14076000 rx=a tx=a mode-a=2 mode-b=2 power=050 data-a=0 data-b=1 ptt=0 echo=1");
    QTest::newRow("transmit") << QByteArray("ptt on") << QByteArray("ok")
                              << QByteArray("freq-a=14074000 freq-b=14076000 rx=a tx=a mode-a=2 mode-b=2 power=050 "
                                            "data-a=0 data-b=0 ptt=1 echo=1");
    QTest::newRow("receive") << QByteArray("ptt off") << QByteArray("ok") << start;
    QTest::newRow("echo off") << QByteArray("echo off") << QByteArray("ok")
                              << QByteArray("freq-a=14074000 freq-b=14076000 rx=a tx=a mode-a=2 mode-b=2 power=050 "
                                            "data-a=0 data-b=0 ptt=0 echo=0");

    // Every error row expects the start state, so a rejected line must change nothing.
    QTest::newRow("unknown") << QByteArray("volume 3") << QByteArray("error: unknown command volume") << start;
    QTest::newRow("no value") << QByteArray("freq-a") << QByteArray("error: expected a command and one value: freq-a")
                              << start;
    QTest::newRow("negative frequency") << QByteArray("freq-a -5") << QByteArray("error: expected a frequency in Hz")
                                        << start;
    // 100000000000 Hz is parsed but refused as out of range, while -5 is not read as a frequency
    // at all; the two cases give different messages.
    QTest::newRow("frequency too large") << QByteArray("freq-b 100000000000")
                                         << QByteArray("error: frequency out of range") << start;
    QTest::newRow("bad VFO") << QByteArray("rx c") << QByteArray("error: expected a or b") << start;
    QTest::newRow("bad mode") << QByteArray("mode 8") << QByteArray("error: expected a mode number 1-7 or 9") << start;
    // 4294967298 is 2^32 + 2, which would read as mode 2 if cut to 32 bits; the row expects it
    // refused as a whole.
    QTest::newRow("huge mode") << QByteArray("mode 4294967298") << QByteArray("error: expected a mode number 1-7 or 9")
                               << start;
    // Data switches take only on or off, so 1 is refused even though the state line prints the
    // setting as 1.
    QTest::newRow("bad data switch") << QByteArray("data-a 1") << QByteArray("error: expected on or off") << start;
    QTest::newRow("bad ptt switch") << QByteArray("ptt yes") << QByteArray("error: expected on or off") << start;
    QTest::newRow("power too large") << QByteArray("power 1000") << QByteArray("error: expected a power value 0-999")
                                     << start;
}

void TestControlChannel::changesState()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, state);
    SimulatedRig rig;
    FaultMode faults;
    ControlChannel channel(rig, faults);

    const QList<QByteArray> answers = channel.execute(line);
    // The state command answers with the state line and then ok, while every other row, errors
    // included, answers with a single line; the row tells the two apart by its answer equalling
    // its state.
    QCOMPARE(answers.first(), answer);
    if (answer == state)
        QCOMPARE(answers.value(1), QByteArray("ok")); // "state" ends with ok like every line
    else
        QCOMPARE(answers.size(), 1);
    QCOMPARE(channel.stateLine(), state);
}

void TestControlChannel::setsFaultMode()
{
    SimulatedRig rig;
    FaultMode faults;
    ControlChannel channel(rig, faults);

    QCOMPARE(channel.execute("silent on"), QList<QByteArray>{"ok"});
    QCOMPARE(channel.execute("garbage on"), QList<QByteArray>{"ok"});
    QCOMPARE(channel.execute("slow 250"), QList<QByteArray>{"ok"});
    QVERIFY(faults.silent);
    QVERIFY(faults.garbage);
    QCOMPARE(faults.slowMs, 250);

    // Rejected values leave the previous settings: silent stays on and slowMs stays 250.
    QCOMPARE(channel.execute("silent yes"), QList<QByteArray>{"error: expected on or off"});
    QCOMPARE(channel.execute("slow -1"), QList<QByteArray>{"error: expected a delay in milliseconds"});
    QVERIFY(faults.silent);
    QCOMPARE(faults.slowMs, 250);

    QCOMPARE(channel.execute("silent off"), QList<QByteArray>{"ok"});
    QCOMPARE(channel.execute("garbage off"), QList<QByteArray>{"ok"});
    // A delay of zero is accepted and turns slowness off, while -1 is refused.
    QCOMPARE(channel.execute("slow 0"), QList<QByteArray>{"ok"});
    QVERIFY(!faults.silent);
    QVERIFY(!faults.garbage);
    QCOMPARE(faults.slowMs, 0);
}

void TestControlChannel::controlAndCatSeeTheSameRig()
{
    SimulatedRig rig;
    FaultMode faults;
    ControlChannel channel(rig, faults);
    // The channel and the dialect hold the same rig, so a change through either shows through the
    // other.
    Ts2000Dialect dialect(rig);

    channel.execute("freq-b 7010000");
    channel.execute("rx b");
    QCOMPARE(dialect.handle("FB;"), QByteArray("FB00007010000;"));
    // The split flag follows from rx being b while tx stays a.
    QCOMPARE(dialect.handle("IF;").mid(30, 3), QByteArray("101")); // receive on B, split

    // FR0; and EX048100; go through the CAT side; afterwards the state line shows rx back on a and
    // power 100, while freq-b keeps the 7010000 set through the channel.
    dialect.handle("FR0;");
    dialect.handle("EX048100;");
    QCOMPARE(
        channel.stateLine(),
        QByteArray(
            "freq-a=14074000 freq-b=7010000 rx=a tx=a mode-a=2 mode-b=2 power=100 data-a=0 data-b=0 ptt=0 echo=1"));
}

void TestControlChannel::frontPanelKeys_data()
{
    QTest::addColumn<QByteArray>("rig");
    QTest::addColumn<QList<QByteArray>>("lines");
    // The last line's answer, and the state after it.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("state");

    using Lines = QList<QByteArray>;
    // Every expected state below ends with this tail; the rows differ only in frequencies and VFO
    // choice.
    const QByteArray rest = " mode-a=2 mode-b=2 power=050 data-a=0 data-b=0 ptt=0 echo=1";
    // The two A/B rows run for each of the four dialects. Outside split, the key moves both rx and
    // tx to b. In split (rx a, tx b) it swaps them to rx=b tx=a. Frequencies stay put in both
    // cases.
    for (const QByteArray rig : {"ts2000", "ts890s", "ic7300", "ft991a"}) {
        QTest::addRow("%s A/B", rig.constData())
            << rig << Lines{"press a/b"} << QByteArray("ok") << "freq-a=14074000 freq-b=14076000 rx=b tx=b" + rest;
        QTest::addRow("%s A/B in split", rig.constData()) << rig << Lines{"tx b", "press a/b"} << QByteArray("ok")
                                                          << "freq-a=14074000 freq-b=14076000 rx=b tx=a" + rest;
    }
    // On this rig A=B copies the receiving VFO to the other one: with rx b, the 14076000 of B goes
    // to A.
    QTest::newRow("ts2000 A=B from B") << QByteArray("ts2000") << Lines{"rx b", "press a=b"} << QByteArray("ok")
                                       << "freq-a=14076000 freq-b=14076000 rx=b tx=a" + rest;
    // With rx a, the 7074000 just set on A is copied to B.
    QTest::newRow("ic7300 A=B") << QByteArray("ic7300") << Lines{"freq-a 7074000", "press a=b"} << QByteArray("ok")
                                << "freq-a=7074000 freq-b=7074000 rx=a tx=a" + rest;
    // The FT-991A's key is A>B: VFO A to B, whichever receives.
    QTest::newRow("ft991a A>B from B") << QByteArray("ft991a") << Lines{"rx b", "tx b", "press a=b"} << QByteArray("ok")
                                       << "freq-a=14074000 freq-b=14074000 rx=b tx=b" + rest;
    // An unknown key is refused and leaves the state unchanged.
    QTest::newRow("unknown key") << QByteArray("ts2000") << Lines{"press v/m"}
                                 << QByteArray("error: expected a/b or a=b")
                                 << "freq-a=14074000 freq-b=14076000 rx=a tx=a" + rest;
    // The empty rig name is expected to give no dialect, so the channel gets a null dialect and
    // press fails without touching the state.
    QTest::newRow("no rig to press a key of")
        << QByteArray() << Lines{"press a/b"} << QByteArray("error: no rig dialect to press a key of")
        << "freq-a=14074000 freq-b=14076000 rx=a tx=a" + rest;
}

void TestControlChannel::frontPanelKeys()
{
    QFETCH(QByteArray, rig);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, state);
    SimulatedRig simulatedRig;
    FaultMode faults;
    // Quirks are left at their default; dialect is declared before channel, so it is destroyed
    // after the channel that points to it.
    const std::unique_ptr<RigDialect> dialect = RigDialect::create(rig, simulatedRig);
    ControlChannel channel(simulatedRig, faults, dialect.get());

    QList<QByteArray> answers;
    for (const QByteArray& line : lines)
        answers = channel.execute(line);
    QCOMPARE(answers, QList<QByteArray>{answer});
    QCOMPARE(channel.stateLine(), state);
}

QTEST_APPLESS_MAIN(TestControlChannel)
#include "tst_controlchannel.moc"
