/*
 * Drives the IC-7300 binary dialect with frames built from hex bodies and compares whole replies
 * as spaced hex strings. A reply to a frame addressed to the rig holds the echo of that frame
 * followed by the rig's answer: FB for an accepted set, FA for a refused one, or the data read.
 * Frames not addressed to the rig are echoed back with nothing added. The direct tests share one
 * SimulatedRig between the dialect and a ControlChannel, whose state line shows what a command
 * changed, while quirk and front-panel rows go through DialectBench. Further slots cover the RF
 * power level conversion, switching the echo off and logging frames in hex.
 */
#include "DialectBench.h"

#include "rigsim/ControlChannel.h"
#include "rigsim/Ic7300Dialect.h"

#include <QTest>

namespace {

// A frame from the controller (E0h) to the rig (94h), its body written in hex.
QByteArray toRig(const QByteArray& bodyHex)
{
    // QByteArray::fromHex skips characters that are not hex, so rows can write bodies with spaces,
    // such as "25 00"; the preamble and the closing FD wrap the body.
    return QByteArray::fromHex("FEFE94E0" + bodyHex + "FD");
}

// The rig's frame back to the controller.
QByteArray toController(const QByteArray& bodyHex)
{
    // Same layout as toRig with the two address bytes swapped, which is how a rig's answer differs
    // from a request in echoesWhatIsNotForIt.
    return QByteArray::fromHex("FEFEE094" + bodyHex + "FD");
}

} // namespace

class TestIc7300Dialect : public QObject {
    Q_OBJECT
private slots:
    void answersAfterTheEcho_data();
    void answersAfterTheEcho();
    void echoesWhatIsNotForIt_data();
    void echoesWhatIsNotForIt();
    void powerLevelReadsBackAsSet_data();
    void powerLevelReadsBackAsSet();
    void echoSwitchedOff();
    void logsFramesInHex();
    void frontPanelAndQuirks_data();
    void frontPanelAndQuirks();
};

// Rows start from the defaults (VFO A 14.074 MHz, B 14.076 MHz, USB, 50 W) and cover reads, then
// sets read back, then refusals, each refusal checked against the full start state.
void TestIc7300Dialect::answersAfterTheEcho_data()
{
    // Bodies in hex (command, sub-command, data); each set is answered FB.
    QTest::addColumn<QList<QByteArray>>("sets");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("answer");
    // A part of the state line afterwards (empty: not checked).
    QTest::addColumn<QByteArray>("state");

    using Bodies = QList<QByteArray>;
    // 14.074 MHz: BCD digits 00 14 07 40 00, least significant byte first.
    QTest::newRow("frequency") << Bodies{} << QByteArray("03") << QByteArray("03 0040071400") << QByteArray();
    // The mode byte is the protocol's own code, not the simulator's mode number: "06 00" below
    // gives mode-a=1.
    QTest::newRow("mode, filter 1") << Bodies{} << QByteArray("04") << QByteArray("04 01 01") << QByteArray();
    QTest::newRow("selected VFO's frequency")
        << Bodies{} << QByteArray("25 00") << QByteArray("25 00 0040071400") << QByteArray();
    // 25 01 reads the unselected VFO, here B at 14.076 MHz, BCD 00 60 07 14 00.
    QTest::newRow("unselected VFO's frequency")
        << Bodies{} << QByteArray("25 01") << QByteArray("25 01 0060071400") << QByteArray();
    // 26 answers mode, data flag and filter in that order for the VFO its sub-command names.
    QTest::newRow("selected VFO's mode, data, filter")
        << Bodies{} << QByteArray("26 00") << QByteArray("26 00 01 00 01") << QByteArray();
    QTest::newRow("split off") << Bodies{} << QByteArray("0F") << QByteArray("0F 00") << QByteArray();
    // The level is BCD 0 to 255 in two bytes, so 01 28 is 128; powerLevelReadsBackAsSet covers how
    // watts map to levels.
    QTest::newRow("RF power 50 W is level 128")
        << Bodies{} << QByteArray("14 0A") << QByteArray("14 0A 01 28") << QByteArray();
    QTest::newRow("receiving") << Bodies{} << QByteArray("1C 00") << QByteArray("1C 00 00") << QByteArray();
    QTest::newRow("address") << Bodies{} << QByteArray("19 00") << QByteArray("19 00 94") << QByteArray();
    QTest::newRow("data mode off") << Bodies{} << QByteArray("1A 06") << QByteArray("1A 06 00 00") << QByteArray();
    QTest::newRow("filter width 3 kHz") << Bodies{} << QByteArray("1A 03") << QByteArray("1A 03 34") << QByteArray();
    // 07 with no data is acknowledged with FB and leaves VFO A receiving and transmitting.
    QTest::newRow("VFO mode") << Bodies{} << QByteArray("07") << QByteArray("FB") << QByteArray("rx=a tx=a");

    // 05 sets the selected VFO: 00 50 07 14 00, read from the last byte back, is 14075000.
    QTest::newRow("set frequency") << Bodies{"05 0050071400"} << QByteArray("03") << QByteArray("03 0050071400")
                                   << QByteArray("freq-a=14075000 freq-b=14076000");
    QTest::newRow("set 7.01 MHz") << Bodies{"05 0000010700"} << QByteArray("25 00") << QByteArray("25 00 0000010700")
                                  << QByteArray("freq-a=7010000");
    QTest::newRow("set unselected frequency")
        << Bodies{"25 01 0000081400"} << QByteArray("25 01") << QByteArray("25 01 0000081400")
        << QByteArray("freq-a=14074000 freq-b=14080000");
    // 07 01 selects B for receiving and transmitting, so 03 now reads B's frequency.
    QTest::newRow("VFO B") << Bodies{"07 01"} << QByteArray("03") << QByteArray("03 0060071400")
                           << QByteArray("rx=b tx=b");
    QTest::newRow("VFO B, then A") << Bodies{"07 01", "07 00"} << QByteArray("25 01") << QByteArray("25 01 0060071400")
                                   << QByteArray("rx=a tx=a");
    QTest::newRow("split on") << Bodies{"0F 01"} << QByteArray("0F") << QByteArray("0F 01") << QByteArray("rx=a tx=b");
    // Selecting B while split is on moves receiving to B and leaves A transmitting.
    QTest::newRow("split stays when B is selected")
        << Bodies{"0F 01", "07 01"} << QByteArray("0F") << QByteArray("0F 01") << QByteArray("rx=b tx=a");
    QTest::newRow("split off again") << Bodies{"0F 01", "0F 00"} << QByteArray("0F") << QByteArray("0F 00")
                                     << QByteArray("rx=a tx=a");
    // 07 A0 copies the selected VFO A onto B, so both end at 7.01 MHz.
    QTest::newRow("A to B") << Bodies{"05 0000010700", "07 A0"} << QByteArray("25 01") << QByteArray("25 01 0000010700")
                            << QByteArray("freq-a=7010000 freq-b=7010000");
    // 07 B0 exchanges the VFOs: A's mode 03, set just before, goes to B as mode-b=3, and A takes
    // B's USB.
    QTest::newRow("exchange") << Bodies{"06 03", "07 B0"} << QByteArray("26 00") << QByteArray("26 00 01 00 01")
                              << QByteArray("freq-a=14076000 freq-b=14074000 rx=a tx=a mode-a=2 mode-b=3");
    QTest::newRow("mode LSB") << Bodies{"06 00"} << QByteArray("04") << QByteArray("04 00 01")
                              << QByteArray("mode-a=1 mode-b=2");
    // A third byte in 06 sets the filter too; without one, "mode LSB" reads back filter 01.
    QTest::newRow("mode CW-R, filter 2") << Bodies{"06 07 02"} << QByteArray("04") << QByteArray("04 07 02")
                                         << QByteArray("mode-a=7");
    // Mode bytes 07 and 08 become simulator modes 7 and 9, so the two numberings differ.
    QTest::newRow("mode RTTY-R") << Bodies{"06 08"} << QByteArray("04") << QByteArray("04 08 01")
                                 << QByteArray("mode-a=9");
    // 26 00 with a data byte of 01 sets the selected VFO's data flag, which 1A 06 reads as 01 01.
    QTest::newRow("USB-D") << Bodies{"26 00 01 01 01"} << QByteArray("1A 06") << QByteArray("1A 06 01 01")
                           << QByteArray("mode-a=2 mode-b=2 power=050 data-a=1 data-b=0");
    QTest::newRow("FM-D on the unselected VFO")
        << Bodies{"26 01 05 01 01"} << QByteArray("26 01") << QByteArray("26 01 05 01 01")
        << QByteArray("mode-a=2 mode-b=4 power=050 data-a=0 data-b=1");
    // AM with data is allowed here: 1A 06 01 01 after AM sets data-a=1, and 26 00 reads mode 02
    // with data 01.
    QTest::newRow("AM-D") << Bodies{"06 02", "1A 06 01 01"} << QByteArray("26 00") << QByteArray("26 00 02 01 01")
                          << QByteArray("mode-a=5 mode-b=2 power=050 data-a=1");
    QTest::newRow("data mode off") << Bodies{"1A 06 01 01", "1A 06 00 00"} << QByteArray("1A 06")
                                   << QByteArray("1A 06 00 00") << QByteArray("data-a=0");
    // Changing to CW clears the data flag, and the "data mode in CW" row shows it cannot be set
    // again while in CW.
    QTest::newRow("CW ends the data mode") << Bodies{"1A 06 01 01", "06 03"} << QByteArray("26 00")
                                           << QByteArray("26 00 03 00 01") << QByteArray("mode-a=3");
    // Level 255 (02 55) is 100 W and level 0 is 0 W.
    QTest::newRow("RF power full") << Bodies{"14 0A 02 55"} << QByteArray("14 0A") << QByteArray("14 0A 02 55")
                                   << QByteArray("power=100");
    QTest::newRow("RF power zero") << Bodies{"14 0A 00 00"} << QByteArray("14 0A") << QByteArray("14 0A 00 00")
                                   << QByteArray("power=000");
    QTest::newRow("transmit") << Bodies{"1C 00 01"} << QByteArray("1C 00") << QByteArray("1C 00 01")
                              << QByteArray("ptt=1");
    QTest::newRow("transmit, then receive")
        << Bodies{"1C 00 01", "1C 00 00"} << QByteArray("1C 00") << QByteArray("1C 00 00") << QByteArray("ptt=0");
    // 18 01 is acknowledged, while 18 00 is refused further down.
    QTest::newRow("power on") << Bodies{} << QByteArray("18 01") << QByteArray("FB") << QByteArray();

    const QByteArray start = "freq-a=14074000 freq-b=14076000 rx=a tx=a mode-a=2 mode-b=2 power=050 data-a=0";
    // Each refusal answers FA after the echo and must leave every field in start unchanged.
    QTest::newRow("unknown command") << Bodies{} << QByteArray("1A 05 00 71") << QByteArray("FA") << start;
    QTest::newRow("frequency not BCD") << Bodies{} << QByteArray("05 0A40071400") << QByteArray("FA") << start;
    // A frequency takes five BCD bytes; four are refused.
    QTest::newRow("frequency too short") << Bodies{} << QByteArray("05 40071400") << QByteArray("FA") << start;
    // A read command carrying data is refused rather than taken as a set.
    QTest::newRow("read with data") << Bodies{} << QByteArray("03 00") << QByteArray("FA") << start;
    QTest::newRow("unknown mode") << Bodies{} << QByteArray("06 06") << QByteArray("FA") << start;
    QTest::newRow("filter 4") << Bodies{} << QByteArray("06 00 04") << QByteArray("FA") << start;
    QTest::newRow("data mode in CW") << Bodies{"06 03"} << QByteArray("1A 06 01 01") << QByteArray("FA")
                                     << QByteArray("mode-a=3 mode-b=2 power=050 data-a=0");
    QTest::newRow("data CW on the unselected VFO")
        << Bodies{} << QByteArray("26 01 03 01 01") << QByteArray("FA") << start;
    QTest::newRow("RF power past 255") << Bodies{} << QByteArray("14 0A 02 56") << QByteArray("FA") << start;
    QTest::newRow("split 2") << Bodies{} << QByteArray("0F 02") << QByteArray("FA") << start;
    // These rows accept 07 with 00, 01, A0 and B0; D1 is refused.
    QTest::newRow("main and sub") << Bodies{} << QByteArray("07 D1") << QByteArray("FA") << start;
    QTest::newRow("transmit 2") << Bodies{} << QByteArray("1C 00 02") << QByteArray("FA") << start;
    QTest::newRow("power off") << Bodies{} << QByteArray("18 00") << QByteArray("FA") << start;
}

// Each set expects its own echo followed by FB; comparing spaced hex makes a mismatch readable
// byte by byte.
void TestIc7300Dialect::answersAfterTheEcho()
{
    QFETCH(QList<QByteArray>, sets);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, state);
    SimulatedRig rig;
    FaultMode faults;
    ControlChannel control(rig, faults);
    Ic7300Dialect dialect(rig);

    for (const QByteArray& set : sets)
        QCOMPARE(dialect.handle(toRig(set)).toHex(' '), (toRig(set) + toController("FB")).toHex(' '));
    QCOMPARE(dialect.handle(toRig(command)).toHex(' '), (toRig(command) + toController(answer)).toHex(' '));
    if (!state.isEmpty())
        QVERIFY2(control.stateLine().contains(state), control.stateLine().constData());
}

// Inputs that are not a request from E0h to 94h with a command byte, including a rig's own answer,
// come back unchanged with no answer added.
void TestIc7300Dialect::echoesWhatIsNotForIt_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("another rig's address") << QByteArray::fromHex("FEFE98E003FD");
    QTest::newRow("no preamble") << QByteArray::fromHex("94E003FD");
    QTest::newRow("noise") << QByteArray::fromHex("1234FD");
    QTest::newRow("frame without a command") << QByteArray::fromHex("FEFE94E0FD");
    QTest::newRow("a rig's answer") << QByteArray::fromHex("FEFEE094FBFD");
}

void TestIc7300Dialect::echoesWhatIsNotForIt()
{
    QFETCH(QByteArray, bytes);
    SimulatedRig rig;
    Ic7300Dialect dialect(rig);
    QCOMPARE(dialect.handle(bytes).toHex(' '), bytes.toHex(' '));
}

void TestIc7300Dialect::powerLevelReadsBackAsSet_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("watts");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("63, a quarter as Hamlib sets it") << 63 << 25;
    QTest::newRow("127, a half as Hamlib sets it") << 127 << 50;
    QTest::newRow("128") << 128 << 50;
    QTest::newRow("255") << 255 << 100;
}

// The level is written as four decimal digits that fromHex turns into two BCD bytes, e.g. 127
// gives "0127" and the body "14 0A 01 27".
void TestIc7300Dialect::powerLevelReadsBackAsSet()
{
    QFETCH(int, level);
    QFETCH(int, watts);
    SimulatedRig rig;
    Ic7300Dialect dialect(rig);
    const QByteArray digits = QByteArray::number(level).rightJustified(4, '0');
    dialect.handle(toRig("14 0A " + digits));
    QCOMPARE(rig.power(), watts);
    QCOMPARE(dialect.handle(toRig("14 0A")).toHex(' '), (toRig("14 0A") + toController("14 0A " + digits)).toHex(' '));

    // Power changed on the rig: the level follows the watts.
    rig.setPower(watts == 100 ? 10 : 100);
    QCOMPARE(dialect.handle(toRig("14 0A")).right(4).toHex(), QByteArray(watts == 100 ? "0a0026fd" : "0a0255fd"));
}

// With the echo off, the reply is the answer alone, and a frame for another address gets nothing
// at all instead of its echo; the control channel accepts only on or off.
void TestIc7300Dialect::echoSwitchedOff()
{
    SimulatedRig rig;
    FaultMode faults;
    ControlChannel control(rig, faults);
    Ic7300Dialect dialect(rig);

    QCOMPARE(control.execute("echo off"), QList<QByteArray>{"ok"});
    QCOMPARE(dialect.handle(toRig("03")).toHex(' '), toController("03 0040071400").toHex(' '));
    QCOMPARE(dialect.handle(QByteArray::fromHex("FEFE98E003FD")), QByteArray()); // not for this rig
    QCOMPARE(control.execute("echo on"), QList<QByteArray>{"ok"});
    QCOMPARE(dialect.handle(toRig("0F")).toHex(' '), (toRig("0F") + toController("0F 00")).toHex(' '));
    QCOMPARE(control.execute("echo 1"), QList<QByteArray>{"error: expected on or off"});
}

void TestIc7300Dialect::logsFramesInHex()
{
    SimulatedRig rig;
    Ic7300Dialect dialect(rig);
    // logLine writes a frame as uppercase hex bytes separated by single spaces.
    QCOMPARE(dialect.logLine(toRig("25 00")), QByteArray("FE FE 94 E0 25 00 FD"));
}

// exchange alternates request bodies with expected answer bodies; the state column must never be
// empty here, because frontPanelAndQuirks always checks it.
void TestIc7300Dialect::frontPanelAndQuirks_data()
{
    QTest::addColumn<QList<QByteArray>>("quirks");
    // What the operator did on the rig, as control lines.
    QTest::addColumn<QList<QByteArray>>("panel");
    // Frame bodies in hex, each followed by the body of its answer.
    QTest::addColumn<QList<QByteArray>>("exchange");
    QTest::addColumn<QByteArray>("state");

    using Lines = QList<QByteArray>;
    // After A/B the selected VFO is B: every "selected" command reads or sets B.
    QTest::newRow("A/B: 03 reads B") << Lines{} << Lines{"press a/b"} << Lines{"03", "03 0060071400"}
                                     << QByteArray("rx=b tx=b");
    // After A/B the roles swap: 25 00 reads B and 25 01 reads A.
    QTest::newRow("A/B: 25 00 is B, 25 01 is A")
        << Lines{} << Lines{"press a/b"} << Lines{"25 00", "25 00 0060071400", "25 01", "25 01 0040071400"}
        << QByteArray("rx=b tx=b");
    QTest::newRow("A/B: 26 00 is B's mode")
        << Lines{} << Lines{"mode-b 3", "press a/b"} << Lines{"26 00", "26 00 03 00 01", "04", "04 03 01"}
        << QByteArray("mode-a=2 mode-b=3");
    // 05 follows the selected VFO, so after A/B it changes freq-b.
    QTest::newRow("A/B: a set of the selected VFO sets B")
        << Lines{} << Lines{"press a/b"} << Lines{"05 0000010700", "FB", "25 01", "25 01 0040071400"}
        << QByteArray("freq-a=14074000 freq-b=7010000");
    // In split, A/B moves receiving to B and transmitting to A, and 0F still reads split on.
    QTest::newRow("A/B in split: split stays, A transmits")
        << Lines{} << Lines{"tx b", "press a/b"} << Lines{"0F", "0F 01", "25 00", "25 00 0060071400"}
        << QByteArray("rx=b tx=a");
    QTest::newRow("A/B twice") << Lines{} << Lines{"press a/b", "press a/b"} << Lines{"25 00", "25 00 0040071400"}
                               << QByteArray("rx=a tx=a");
    // 07 00 takes the selection back to A after the panel chose B.
    QTest::newRow("VFO A selected after the panel chose B")
        << Lines{} << Lines{"press a/b"} << Lines{"07 00", "FB", "03", "03 0040071400"} << QByteArray("rx=a tx=a");
    // A=B copies the selected VFO, here B, onto A, so both VFOs end at 14.076 MHz.
    QTest::newRow("A=B: the selected VFO to the other")
        << Lines{} << Lines{"press a/b", "press a=b"} << Lines{"25 01", "25 01 0060071400"}
        << QByteArray("freq-a=14076000 freq-b=14076000 rx=b tx=b");

    // A rig whose firmware lacks 25h and 26h: NG to each, the older commands as ever.
    const Lines no25 = {"no-25-26"};
    // This fragment stops at power, so the data flags are not checked in the no-25-26 rows.
    const QByteArray start = "freq-a=14074000 freq-b=14076000 rx=a tx=a mode-a=2 mode-b=2 power=050";
    QTest::newRow("no 25/26: reads refused")
        << no25 << Lines{} << Lines{"25 00", "FA", "25 01", "FA", "26 00", "FA", "26 01", "FA"} << start;
    QTest::newRow("no 25/26: sets refused")
        << no25 << Lines{} << Lines{"25 00 0050071400", "FA", "25 01 0000081400", "FA", "26 00 03 00 01", "FA"}
        << start;
    // Without 25h and 26h, B is reached by selecting it with 07 01, reading it with 03 and 04,
    // then going back with 07 00.
    QTest::newRow("no 25/26: VFO B read by selecting it")
        << no25 << Lines{} << Lines{"07 01", "FB", "03", "03 0060071400", "04", "04 01 01", "07 00", "FB"} << start;
    QTest::newRow("no 25/26: VFO B set by selecting it")
        << no25 << Lines{} << Lines{"07 01", "FB", "05 0000010700", "FB", "06 03", "FB", "07 00", "FB"}
        << QByteArray("freq-a=14074000 freq-b=7010000 rx=a tx=a mode-a=2 mode-b=3");
    // 07 B0 still exchanges the VFOs, so 03 then reads B's former frequency on A.
    QTest::newRow("no 25/26: exchange") << no25 << Lines{} << Lines{"07 B0", "FB", "03", "03 0060071400"}
                                        << QByteArray("freq-a=14076000 freq-b=14074000");

    // With no-echo, the expected reply is the answer alone, and the state shows echo=0.
    QTest::newRow("no echo") << Lines{"no-echo"} << Lines{} << Lines{"03", "03 0040071400", "0F 01", "FB"}
                             << QByteArray("rx=a tx=b mode-a=2 mode-b=2 power=050 data-a=0 data-b=0 ptt=0 echo=0");
    // The echo on control line restores echoing at run time, even on a rig started with no-echo.
    QTest::newRow("no echo, then echo on")
        << Lines{"no-echo"} << Lines{"echo on"} << Lines{"03", "03 0040071400"} << QByteArray("echo=1");
    QTest::newRow("both quirks") << Lines{"no-echo", "no-25-26"} << Lines{}
                                 << Lines{"25 00", "FA", "03", "03 0040071400"} << QByteArray("echo=0");
}

// The expected echo is decided per frame from the rig's current echo setting, so the panel lines
// and quirks that change it are covered.
void TestIc7300Dialect::frontPanelAndQuirks()
{
    QFETCH(QList<QByteArray>, quirks);
    QFETCH(QList<QByteArray>, panel);
    QFETCH(QList<QByteArray>, exchange);
    QFETCH(QByteArray, state);
    DialectBench bench("ic7300", quirksNamed(quirks));
    QVERIFY(bench.dialect);

    QVERIFY(bench.controlAll(panel));
    // The i + 1 < size bound keeps exchange[i + 1] in range, taking one request and its answer per
    // step.
    for (qsizetype i = 0; i + 1 < exchange.size(); i += 2) {
        const QByteArray echo = bench.rig.usbEcho() ? toRig(exchange[i]) : QByteArray();
        QCOMPARE(bench.dialect->handle(toRig(exchange[i])).toHex(' '),
                 (echo + toController(exchange[i + 1])).toHex(' '));
    }
    QVERIFY2(bench.control.stateLine().contains(state), bench.control.stateLine().constData());
}

// QTEST_APPLESS_MAIN runs the slots without an application object, and the moc include supplies
// the Q_OBJECT code for this file's class.
QTEST_APPLESS_MAIN(TestIc7300Dialect)
#include "tst_ic7300dialect.moc"
