/*
 * Drives the FT-991A text dialect of the rig simulator and checks each exact reply along with the
 * simulated rig's state afterwards. Each data row lists sets that must get no answer, then one
 * command whose reply is compared byte for byte, and optionally a fragment the control channel's
 * state line must contain. The direct tests wire a SimulatedRig, a FaultMode and a ControlChannel
 * around one rig, so the state line shows what the dialect changed. Rows that need front-panel
 * actions or quirks go through DialectBench instead. Malformed or out-of-range commands must
 * answer "?;" and leave the start state untouched.
 */
#include "DialectBench.h"

#include "rigsim/ControlChannel.h"
#include "rigsim/Ft991aDialect.h"

#include <QTest>

// Each pair of slots follows QtTest's data-driven pattern: the _data slot adds columns and rows,
// and the slot of the same name runs once per row, reading them with QFETCH.
class TestFt991aDialect : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void modeCharacters_data();
    void modeCharacters();
    void frontPanelAndQuirks_data();
    void frontPanelAndQuirks();
    void receivesOnVfoAOnly();
};

// Rows read the untouched rig, then apply sets and read back, then feed input the dialect must
// reject; a row with an empty state column checks only the reply.
void TestFt991aDialect::answers_data()
{
    // Sets, each answered with nothing; then one command and its answer.
    QTest::addColumn<QList<QByteArray>>("sets");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");
    // A part of the state line afterwards (empty: not checked).
    QTest::addColumn<QByteArray>("state");

    using Commands = QList<QByteArray>;
    // This first block reads a fresh rig, so these replies pin the defaults: VFO A at 14.074 MHz,
    // VFO B at 14.076 MHz, mode character 2 (USB), power 050 and receiving.
    QTest::newRow("identity") << Commands{} << QByteArray("ID;") << QByteArray("ID0670;") << QByteArray();
    QTest::newRow("power state") << Commands{} << QByteArray("PS;") << QByteArray("PS1;") << QByteArray();
    QTest::newRow("auto information") << Commands{} << QByteArray("AI;") << QByteArray("AI0;") << QByteArray();
    // EX032 is read back after being set, and the set itself stays silent like every other set;
    // other EX items are refused further down.
    QTest::newRow("CAT time-out menu") << Commands{"EX0321;"} << QByteArray("EX032;") << QByteArray("EX0321;")
                                       << QByteArray();
    QTest::newRow("VFO A") << Commands{} << QByteArray("FA;") << QByteArray("FA014074000;") << QByteArray();
    QTest::newRow("VFO B") << Commands{} << QByteArray("FB;") << QByteArray("FB014076000;") << QByteArray();
    // MD takes a band digit, and only 0 is accepted, as the "sub band mode" row shows by MD1
    // getting "?;".
    QTest::newRow("mode") << Commands{} << QByteArray("MD0;") << QByteArray("MD02;") << QByteArray();
    QTest::newRow("transmit VFO") << Commands{} << QByteArray("FT;") << QByteArray("FT0;") << QByteArray();
    QTest::newRow("VFO select") << Commands{} << QByteArray("VS;") << QByteArray("VS0;") << QByteArray();
    QTest::newRow("power") << Commands{} << QByteArray("PC;") << QByteArray("PC050;") << QByteArray();
    QTest::newRow("receiving") << Commands{} << QByteArray("TX;") << QByteArray("TX0;") << QByteArray();
    QTest::newRow("width") << Commands{} << QByteArray("SH0;") << QByteArray("SH000;") << QByteArray();
    QTest::newRow("narrow") << Commands{} << QByteArray("NA0;") << QByteArray("NA00;") << QByteArray();
    // IF and OI carry the nine-digit frequency after "IF001" or "OI001", and the mode character
    // sits where the 2 stands here; later rows turn it into 8, 1, 3 or C.
    QTest::newRow("info: VFO A") << Commands{} << QByteArray("IF;") << QByteArray("IF001014074000+000000200000;")
                                 << QByteArray();
    QTest::newRow("opposite band info: VFO B")
        << Commands{} << QByteArray("OI;") << QByteArray("OI001014076000+000000200000;") << QByteArray();
    // A bare terminator is answered with nothing, unlike an unknown command, which gets "?;".
    QTest::newRow("empty command") << Commands{} << QByteArray(";") << QByteArray() << QByteArray();

    // A set changes only its own VFO: the state fragment includes freq-b to show that B kept
    // 14076000.
    QTest::newRow("set VFO A") << Commands{"FA007074000;"} << QByteArray("FA;") << QByteArray("FA007074000;")
                               << QByteArray("freq-a=7074000 freq-b=14076000");
    QTest::newRow("set VFO B") << Commands{"FB050313000;"} << QByteArray("OI;")
                               << QByteArray("OI001050313000+000000200000;") << QByteArray("freq-b=50313000");
    // FT3 makes B transmit and FT reads it back as FT1; FT2 returns to A and reads FT0, while FT1
    // sent as a set is refused.
    QTest::newRow("split: VFO B transmits")
        << Commands{"FT3;"} << QByteArray("FT;") << QByteArray("FT1;") << QByteArray("rx=a tx=b");
    QTest::newRow("split off") << Commands{"FT3;", "FT2;"} << QByteArray("FT;") << QByteArray("FT0;")
                               << QByteArray("rx=a tx=a");
    QTest::newRow("LSB") << Commands{"MD01;"} << QByteArray("MD0;") << QByteArray("MD01;")
                         << QByteArray("mode-a=1 mode-b=2 power=050 data-a=0");
    // Data modes are a base mode plus a data flag: C is USB with data, 8 is LSB with data and A is
    // FM with data, the same table modeCharacters checks in both directions.
    QTest::newRow("DATA-USB") << Commands{"MD0C;"} << QByteArray("MD0;") << QByteArray("MD0C;")
                              << QByteArray("mode-a=2 mode-b=2 power=050 data-a=1");
    QTest::newRow("DATA-LSB in the info")
        << Commands{"MD08;"} << QByteArray("IF;") << QByteArray("IF001014074000+000000800000;")
        << QByteArray("mode-a=1 mode-b=2 power=050 data-a=1");
    QTest::newRow("DATA-FM") << Commands{"MD0A;"} << QByteArray("MD0;") << QByteArray("MD0A;")
                             << QByteArray("mode-a=4 mode-b=2 power=050 data-a=1");
    QTest::newRow("data mode ended") << Commands{"MD0C;", "MD02;"} << QByteArray("MD0;") << QByteArray("MD02;")
                                     << QByteArray("data-a=0");
    // B is accepted but stored as plain FM, so MD reads back 4 rather than B.
    QTest::newRow("FM-N is FM") << Commands{"MD0B;"} << QByteArray("MD0;") << QByteArray("MD04;")
                                << QByteArray("mode-a=4");
    // AB copies A's frequency, mode and data flag to B: OI then shows B at 7.074 MHz with
    // character C, and the state has data-b=1.
    QTest::newRow("A to B") << Commands{"MD0C;", "FA007074000;", "AB;"} << QByteArray("OI;")
                            << QByteArray("OI001007074000+000000C00000;")
                            << QByteArray("freq-a=7074000 freq-b=7074000 rx=a tx=a mode-a=2 mode-b=2 power=050 "
                                          "data-a=1 data-b=1");
    QTest::newRow("B to A") << Commands{"BA;"} << QByteArray("FA;") << QByteArray("FA014076000;")
                            << QByteArray("freq-a=14076000 freq-b=14076000");
    QTest::newRow("VFO B selected") << Commands{"VS1;"} << QByteArray("VS;") << QByteArray("VS1;")
                                    << QByteArray("rx=b tx=b");
    QTest::newRow("power 5 W") << Commands{"PC005;"} << QByteArray("PC;") << QByteArray("PC005;")
                               << QByteArray("power=005");
    QTest::newRow("power 100 W") << Commands{"PC100;"} << QByteArray("PC;") << QByteArray("PC100;")
                                 << QByteArray("power=100");
    QTest::newRow("transmit") << Commands{"TX1;"} << QByteArray("TX;") << QByteArray("TX1;") << QByteArray("ptt=1");
    QTest::newRow("transmit, then receive")
        << Commands{"TX1;", "TX0;"} << QByteArray("TX;") << QByteArray("TX0;") << QByteArray("ptt=0");
    // NA01 leaves what SH reads alone: the width set just before still reads 016.
    QTest::newRow("width and narrow") << Commands{"SH016;", "NA01;"} << QByteArray("SH0;") << QByteArray("SH016;")
                                      << QByteArray();

    // Every refusal row checks the full start state, so a rejected command that still changed
    // something would fail.
    const QByteArray start = "freq-a=14074000 freq-b=14076000 rx=a tx=a mode-a=2 mode-b=2 power=050 data-a=0";
    QTest::newRow("unknown command") << Commands{} << QByteArray("XY;") << QByteArray("?;") << start;
    QTest::newRow("no terminator") << Commands{} << QByteArray("FA") << QByteArray("?;") << start;
    // FA takes exactly nine digits, so the eleven-digit form is refused.
    QTest::newRow("Kenwood's 11 digits") << Commands{} << QByteArray("FA00014074000;") << QByteArray("?;") << start;
    QTest::newRow("frequency not digits") << Commands{} << QByteArray("FA01407400x;") << QByteArray("?;") << start;
    QTest::newRow("sub band mode") << Commands{} << QByteArray("MD1;") << QByteArray("?;") << start;
    QTest::newRow("mode F") << Commands{} << QByteArray("MD0F;") << QByteArray("?;") << start;
    QTest::newRow("transmit VFO answer as a set") << Commands{} << QByteArray("FT1;") << QByteArray("?;") << start;
    // PC is accepted only from 005 to 100; the pc-unclamped quirk rows further down keep values
    // outside that range.
    QTest::newRow("power under 5 W") << Commands{} << QByteArray("PC004;") << QByteArray("?;") << start;
    QTest::newRow("power over 100 W") << Commands{} << QByteArray("PC101;") << QByteArray("?;") << start;
    QTest::newRow("transmit 2") << Commands{} << QByteArray("TX2;") << QByteArray("?;") << start;
    QTest::newRow("width 22") << Commands{} << QByteArray("SH022;") << QByteArray("?;") << start;
    QTest::newRow("other menu item") << Commands{} << QByteArray("EX033;") << QByteArray("?;") << start;
    QTest::newRow("power off") << Commands{} << QByteArray("PS0;") << QByteArray("?;") << start;
}

// The sets and the command go through one dialect on a fresh rig, so the command sees every
// earlier set; the ControlChannel shares that rig and supplies the state line.
void TestFt991aDialect::answers()
{
    QFETCH(QList<QByteArray>, sets);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, state);
    SimulatedRig rig;
    FaultMode faults;
    ControlChannel control(rig, faults);
    Ft991aDialect dialect(rig);

    for (const QByteArray& set : sets)
        QCOMPARE(dialect.handle(set), QByteArray()); // a set is never answered
    QCOMPARE(dialect.handle(command), reply);
    // Only a fragment is compared, so QVERIFY2 prints the whole state line when it is missing.
    if (!state.isEmpty())
        QVERIFY2(control.stateLine().contains(state), control.stateLine().constData());
}

// Each row pairs a rig mode and data flag with the single MD character the dialect uses for them.
void TestFt991aDialect::modeCharacters_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("data");
    QTest::addColumn<char>("character");
    QTest::newRow("LSB") << int(SimulatedRig::Lsb) << false << '1';
    QTest::newRow("USB") << int(SimulatedRig::Usb) << false << '2';
    QTest::newRow("CW") << int(SimulatedRig::Cw) << false << '3';
    QTest::newRow("FM") << int(SimulatedRig::Fm) << false << '4';
    QTest::newRow("AM") << int(SimulatedRig::Am) << false << '5';
    QTest::newRow("RTTY-LSB") << int(SimulatedRig::Fsk) << false << '6';
    QTest::newRow("CW-R") << int(SimulatedRig::CwReverse) << false << '7';
    QTest::newRow("DATA-LSB") << int(SimulatedRig::Lsb) << true << '8';
    QTest::newRow("RTTY-USB") << int(SimulatedRig::FskReverse) << false << '9';
    QTest::newRow("DATA-FM") << int(SimulatedRig::Fm) << true << 'A';
    QTest::newRow("DATA-USB") << int(SimulatedRig::Usb) << true << 'C';
    // No data AM on this rig: a data flag set by the control channel shows as AM.
    QTest::newRow("AM with data") << int(SimulatedRig::Am) << true << '5';
}

// modeCharacter is checked on every row, but the reverse mapping is skipped for AM with data,
// because '5' is already the plain AM character and cannot decode back to a set data flag.
void TestFt991aDialect::modeCharacters()
{
    QFETCH(int, mode);
    QFETCH(bool, data);
    QFETCH(char, character);
    QCOMPARE(Ft991aDialect::modeCharacter(mode, data), character);
    int readMode = 0;
    bool readData = false;
    if (!(mode == SimulatedRig::Am && data)) {
        QVERIFY(Ft991aDialect::modeFromCharacter(character, readMode, readData));
        QCOMPARE(readMode, mode);
        QCOMPARE(readData, data);
    }
}

// Rows build the rig by quirk names, apply the operator's control lines, then the silent sets,
// then one command.
void TestFt991aDialect::frontPanelAndQuirks_data()
{
    QTest::addColumn<QList<QByteArray>>("quirks");
    // What the operator did on the rig, as control lines; then sets, each answered with nothing.
    QTest::addColumn<QList<QByteArray>>("panel");
    QTest::addColumn<QList<QByteArray>>("sets");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("state");

    using Lines = QList<QByteArray>;
    // Pressing A/B moves both receiving and transmitting to VFO B, which VS and FT then report as
    // 1.
    QTest::newRow("A/B: VFO B selected") << Lines{} << Lines{"press a/b"} << Lines{} << QByteArray("VS;")
                                         << QByteArray("VS1;") << QByteArray("rx=b tx=b");
    QTest::newRow("A/B: B transmits") << Lines{} << Lines{"press a/b"} << Lines{} << QByteArray("FT;")
                                      << QByteArray("FT1;") << QByteArray("rx=b tx=b");
    // The info answers stay with their VFOs: IF is A's, OI B's.
    QTest::newRow("A/B: IF is still A's") << Lines{} << Lines{"press a/b"} << Lines{} << QByteArray("IF;")
                                          << QByteArray("IF001014074000+000000200000;") << QByteArray();
    // In split, with B transmitting, A/B swaps the roles: B receives, A transmits, and FT reads 0.
    QTest::newRow("A/B in split: A transmits") << Lines{} << Lines{"tx b", "press a/b"} << Lines{} << QByteArray("FT;")
                                               << QByteArray("FT0;") << QByteArray("rx=b tx=a");
    // A=B copies VFO A onto B even while B receives, so OI shows B at A's frequency with A's mode
    // 3.
    QTest::newRow("A>B: VFO A to B whichever receives")
        << Lines{} << Lines{"rx b", "tx b", "mode-a 3", "press a=b"} << Lines{} << QByteArray("OI;")
        << QByteArray("OI001014074000+000000300000;")
        << QByteArray("freq-a=14074000 freq-b=14074000 rx=b tx=b mode-a=3 mode-b=3");
    // SV exchanges the VFOs, so IF, which always describes A, shows B's former frequency and mode
    // 1.
    QTest::newRow("VFO swap") << Lines{} << Lines{"mode-b 1"} << Lines{"SV;"} << QByteArray("IF;")
                              << QByteArray("IF001014076000+000000100000;")
                              << QByteArray("freq-a=14076000 freq-b=14074000 rx=a tx=a mode-a=1 mode-b=2");

    // A rig without OI and VS: "?;" to both, VFO B read with FB and set by exchanging.
    const Lines noOiVs = {"no-oi-vs"};
    const QByteArray start = "freq-a=14074000 freq-b=14076000 rx=a tx=a mode-a=2 mode-b=2 power=050 data-a=0";
    // Under no-oi-vs, OI and both forms of VS are refused, and the state stays at the start.
    QTest::newRow("no OI") << noOiVs << Lines{} << Lines{} << QByteArray("OI;") << QByteArray("?;") << start;
    QTest::newRow("no VS read") << noOiVs << Lines{} << Lines{} << QByteArray("VS;") << QByteArray("?;") << start;
    QTest::newRow("no VS set") << noOiVs << Lines{} << Lines{} << QByteArray("VS1;") << QByteArray("?;") << start;
    QTest::newRow("no OI: B's frequency by FB")
        << noOiVs << Lines{} << Lines{} << QByteArray("FB;") << QByteArray("FB014076000;") << start;
    // FT still works under the quirk, so split can be set without VS.
    QTest::newRow("no OI: split by FT") << noOiVs << Lines{} << Lines{"FT3;"} << QByteArray("FT;") << QByteArray("FT1;")
                                        << QByteArray("rx=a tx=b");
    // Under no-oi-vs, A/B exchanges the VFOs instead of selecting B: receiving stays on A, and IF
    // shows B's former frequency and mode.
    QTest::newRow("no VS: A/B exchanges the VFOs")
        << noOiVs << Lines{"mode-b 3", "press a/b"} << Lines{} << QByteArray("IF;")
        << QByteArray("IF001014076000+000000300000;")
        << QByteArray("freq-a=14076000 freq-b=14074000 rx=a tx=a mode-a=3 mode-b=2");
    // The exchange keeps split as it was: transmitting stays on B.
    QTest::newRow("no VS: A/B keeps split") << noOiVs << Lines{"tx b", "press a/b"} << Lines{} << QByteArray("FT;")
                                            << QByteArray("FT1;") << QByteArray("rx=a tx=b");
    // SV swaps the VFOs, so MD0 reads B's former mode 3 on VFO A.
    QTest::newRow("no VS: B's mode by exchanging") << noOiVs << Lines{"mode-b 3"} << Lines{"SV;"} << QByteArray("MD0;")
                                                   << QByteArray("MD03;") << QByteArray("mode-a=3 mode-b=2");

    // With pc-unclamped, PC004 and PC255, both refused by default, are stored and read back as
    // sent.
    QTest::newRow("unclamped: PC004 kept") << Lines{"pc-unclamped"} << Lines{} << Lines{"PC004;"} << QByteArray("PC;")
                                           << QByteArray("PC004;") << QByteArray("power=004");
    QTest::newRow("unclamped: PC255 kept") << Lines{"pc-unclamped"} << Lines{} << Lines{"PC255;"} << QByteArray("PC;")
                                           << QByteArray("PC255;") << QByteArray("power=255");
}

// Unlike answers, the rig here comes from DialectBench by name and quirk list; QVERIFY ends the
// row before handle is called if no dialect was created.
void TestFt991aDialect::frontPanelAndQuirks()
{
    QFETCH(QList<QByteArray>, quirks);
    QFETCH(QList<QByteArray>, panel);
    QFETCH(QList<QByteArray>, sets);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, state);
    DialectBench bench("ft991a", quirksNamed(quirks));
    QVERIFY(bench.dialect);

    // Every panel line must be accepted before any set is sent, so the dialect sees the rig as the
    // operator left it.
    QVERIFY(bench.controlAll(panel));
    for (const QByteArray& set : sets)
        QCOMPARE(bench.dialect->handle(set), QByteArray());
    QCOMPARE(bench.dialect->handle(command), reply);
    if (!state.isEmpty())
        QVERIFY2(bench.control.stateLine().contains(state), bench.control.stateLine().constData());
}

void TestFt991aDialect::receivesOnVfoAOnly()
{
    // Without VS the rig cannot receive on VFO B: the control line saying so is refused.
    DialectBench bench("ft991a", Quirk::NoOiNoVs);
    QCOMPARE(bench.control.execute("rx b"), QList<QByteArray>{"error: this rig receives on VFO A only"});
    // Transmitting on B is still allowed, so the state shows split with A receiving.
    QCOMPARE(bench.control.execute("tx b"), QList<QByteArray>{"ok"});
    QVERIFY(bench.control.stateLine().startsWith("freq-a=14074000 freq-b=14076000 rx=a tx=b"));
}

// QTEST_APPLESS_MAIN runs the slots without creating an application object, and the moc include
// supplies the Q_OBJECT code for the class declared in this file.
QTEST_APPLESS_MAIN(TestFt991aDialect)
#include "tst_ft991adialect.moc"
