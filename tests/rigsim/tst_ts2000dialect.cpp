/*
 * Drives Ts2000Dialect with CAT command strings and compares each reply byte for byte with what
 * the simulated rig should answer. Rows query the start state, or apply sets before a query, or
 * check single columns of the 38-byte info answer, or show that a rejected set answers "?;" and
 * leaves the state alone. The last group goes through DialectBench, so that front-panel control
 * lines and named quirks shape the rig first. Each test function builds its own rig or bench, so
 * no row sees another row's changes.
 */
#include "DialectBench.h"

#include "rigsim/Ts2000Dialect.h"

#include <QTest>

class TestTs2000Dialect : public QObject {
    Q_OBJECT
private slots:
    // Each *_data slot declares columns that its twin reads back with QFETCH by name and type, so
    // a column added to one must be fetched in the other with the same type.
    void answersFromStartState_data();
    void answersFromStartState();
    void setsThenReads_data();
    void setsThenReads();
    void infoReplyColumns_data();
    void infoReplyColumns();
    void rejectedSetChangesNothing_data();
    void rejectedSetChangesNothing();
    void frontPanelAndQuirks_data();
    void frontPanelAndQuirks();
};

void TestTs2000Dialect::answersFromStartState_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");

    // An empty expected reply means the command was taken as a set, while "?;" marks a command the
    // dialect refuses.
    QTest::newRow("identity") << QByteArray("ID;") << QByteArray("ID019;");
    QTest::newRow("power state") << QByteArray("PS;") << QByteArray("PS1;");
    QTest::newRow("power on") << QByteArray("PS1;") << QByteArray();
    QTest::newRow("auto information") << QByteArray("AI;") << QByteArray("AI0;");
    QTest::newRow("auto information off") << QByteArray("AI0;") << QByteArray();
    // Layout of this answer: "IF" at 0–1, the 11-digit VFO A frequency at 2–12, five spaces at
    // 13–17, '+' at 18, zeros from 19 with the mode '2' at 29, and ';' at 37, 38 bytes in all.
    QTest::newRow("info") << QByteArray("IF;") << QByteArray("IF00014074000     +000000000020000000;");
    QTest::newRow("VFO A") << QByteArray("FA;") << QByteArray("FA00014074000;");
    QTest::newRow("VFO B") << QByteArray("FB;") << QByteArray("FB00014076000;");
    QTest::newRow("receive VFO") << QByteArray("FR;") << QByteArray("FR0;");
    QTest::newRow("transmit VFO") << QByteArray("FT;") << QByteArray("FT0;");
    QTest::newRow("mode") << QByteArray("MD;") << QByteArray("MD2;");
    QTest::newRow("satellite mode") << QByteArray("SA;") << QByteArray("SA000000        ;");
    QTest::newRow("power menu") << QByteArray("EX048;") << QByteArray("EX048050;");
    QTest::newRow("output power") << QByteArray("PC;") << QByteArray("PC050;");
    // A bare terminator is answered with nothing, while "F;" below is too short and gets "?;".
    QTest::newRow("empty command") << QByteArray(";") << QByteArray();

    // Every row from here on is refused from the start state. The frequency rows accept only
    // exactly eleven plain digits, and the EX048 and PC rows only exactly three digits.
    QTest::newRow("unknown command") << QByteArray("XY;") << QByteArray("?;");
    QTest::newRow("too short") << QByteArray("F;") << QByteArray("?;");
    QTest::newRow("no terminator") << QByteArray("FA") << QByteArray("?;");
    QTest::newRow("frequency too short") << QByteArray("FA1407400;") << QByteArray("?;");
    QTest::newRow("frequency too long") << QByteArray("FA000140740000;") << QByteArray("?;");
    QTest::newRow("frequency not digits") << QByteArray("FA0001407400x;") << QByteArray("?;");
    QTest::newRow("frequency with sign") << QByteArray("FA-0014074000;") << QByteArray("?;");
    QTest::newRow("memory as receive VFO") << QByteArray("FR2;") << QByteArray("?;");
    QTest::newRow("transmit VFO not a digit") << QByteArray("FTB;") << QByteArray("?;");
    QTest::newRow("unused mode 8") << QByteArray("MD8;") << QByteArray("?;");
    QTest::newRow("mode 0") << QByteArray("MD0;") << QByteArray("?;");
    QTest::newRow("other menu item") << QByteArray("EX049;") << QByteArray("?;");
    QTest::newRow("power with two digits") << QByteArray("EX04875;") << QByteArray("?;");
    QTest::newRow("power with four digits") << QByteArray("EX0480750;") << QByteArray("?;");
    QTest::newRow("power not digits") << QByteArray("EX048 75;") << QByteArray("?;");
    QTest::newRow("output power with two digits") << QByteArray("PC75;") << QByteArray("?;");
    QTest::newRow("output power not digits") << QByteArray("PC+75;") << QByteArray("?;");
    QTest::newRow("identity with parameter") << QByteArray("ID1;") << QByteArray("?;");
    QTest::newRow("auto information 4") << QByteArray("AI4;") << QByteArray("?;");
    // Power can be queried and switched on, but "PS0;" is refused.
    QTest::newRow("power off") << QByteArray("PS0;") << QByteArray("?;");
    QTest::newRow("transmit 2") << QByteArray("TX2;") << QByteArray("?;");
    QTest::newRow("receive with parameter") << QByteArray("RX0;") << QByteArray("?;");
    // Any byte after the ';' makes the whole input invalid, so each call carries exactly one
    // command with nothing trailing.
    QTest::newRow("bytes after command") << QByteArray("FA;\n") << QByteArray("?;");
    // The length argument keeps the embedded zero byte; the const char* constructor alone stops at
    // it, and this row would then only test "F".
    QTest::newRow("zero byte") << QByteArray("F\0A;", 4) << QByteArray("?;");
}

void TestTs2000Dialect::answersFromStartState()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    // A fresh rig per row starts from the values the rows above show: VFO A 14074000, VFO B
    // 14076000, both roles on A, mode 2, power 050.
    SimulatedRig rig;
    Ts2000Dialect dialect(rig);
    QCOMPARE(dialect.handle(command), reply);
}

void TestTs2000Dialect::setsThenReads_data()
{
    QTest::addColumn<QList<QByteArray>>("sets");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("reply");

    using Commands = QList<QByteArray>;
    QTest::newRow("VFO A") << Commands{"FA00014075000;"} << QByteArray("FA;") << QByteArray("FA00014075000;");
    QTest::newRow("VFO B") << Commands{"FB00007010000;"} << QByteArray("FB;") << QByteArray("FB00007010000;");
    // Setting one VFO's frequency leaves the other VFO at its start value.
    QTest::newRow("VFO A leaves B") << Commands{"FA00007010000;"} << QByteArray("FB;") << QByteArray("FB00014076000;");
    QTest::newRow("highest frequency") << Commands{"FA99999999999;"} << QByteArray("FA;")
                                       << QByteArray("FA99999999999;");
    // FR moves both the receive and the transmit role, so FR1 leaves no split. FT moves only the
    // transmit role and so opens split, and a later FR closes it again.
    QTest::newRow("receive VFO") << Commands{"FR1;"} << QByteArray("FR;") << QByteArray("FR1;");
    QTest::newRow("receive VFO sets transmit VFO") << Commands{"FR1;"} << QByteArray("FT;") << QByteArray("FT1;");
    QTest::newRow("receive VFO ends split") << Commands{"FT1;", "FR0;"} << QByteArray("FT;") << QByteArray("FT0;");
    QTest::newRow("transmit VFO alone") << Commands{"FT1;"} << QByteArray("FT;") << QByteArray("FT1;");
    QTest::newRow("transmit VFO leaves receive") << Commands{"FT1;"} << QByteArray("FR;") << QByteArray("FR0;");
    QTest::newRow("split on B") << Commands{"FR1;", "FT0;"} << QByteArray("FR;") << QByteArray("FR1;");
    QTest::newRow("mode") << Commands{"MD1;"} << QByteArray("MD;") << QByteArray("MD1;");
    QTest::newRow("mode FSK-R") << Commands{"MD9;"} << QByteArray("MD;") << QByteArray("MD9;");
    // Mode is kept per VFO: MD writes the receiving VFO's mode, so after going back to A the query
    // sees A's start mode 2 while B keeps 7.
    QTest::newRow("each VFO keeps its mode")
        << Commands{"FR1;", "MD7;", "FR0;"} << QByteArray("MD;") << QByteArray("MD2;");
    QTest::newRow("mode of VFO B") << Commands{"FR1;", "MD6;", "FR0;", "FR1;"} << QByteArray("MD;")
                                   << QByteArray("MD6;");
    // The info answer takes its frequency and mode from the receiving VFO: B's 14076000, mode '9'
    // at 29 and '1' at 30.
    QTest::newRow("info shows the receiving VFO's mode")
        << Commands{"FR1;", "MD9;"} << QByteArray("IF;") << QByteArray("IF00014076000     +000000000091000000;");
    QTest::newRow("power") << Commands{"EX048075;"} << QByteArray("EX048;") << QByteArray("EX048075;");
    QTest::newRow("power zero") << Commands{"EX048000;"} << QByteArray("EX048;") << QByteArray("EX048000;");
    QTest::newRow("power twice") << Commands{"EX048100;", "EX048005;"} << QByteArray("EX048;")
                                 << QByteArray("EX048005;");
    QTest::newRow("output power") << Commands{"PC040;"} << QByteArray("PC;") << QByteArray("PC040;");
    QTest::newRow("output power zero") << Commands{"PC000;"} << QByteArray("PC;") << QByteArray("PC000;");
    QTest::newRow("output power full") << Commands{"PC100;"} << QByteArray("PC;") << QByteArray("PC100;");
    // Past the transmitter's range the rig sets its full power, as Hamlib expects when it
    // looks for the range with "PC255;".
    QTest::newRow("output power past the range") << Commands{"PC255;"} << QByteArray("PC;") << QByteArray("PC100;");
    // One transmitter: the power menu item and the output power command are the same power.
    QTest::newRow("output power seen by the menu")
        << Commands{"PC040;"} << QByteArray("EX048;") << QByteArray("EX048040;");
    QTest::newRow("menu power seen by the output power")
        << Commands{"EX048075;"} << QByteArray("PC;") << QByteArray("PC075;");
    QTest::newRow("auto information") << Commands{"AI2;"} << QByteArray("AI;") << QByteArray("AI2;");
    // Keying with "TX;" or "TX1;" sets column 28 to '1'. "TX0;" and "RX;" give back the
    // start-state answer.
    QTest::newRow("transmit shows in info")
        << Commands{"TX;"} << QByteArray("IF;") << QByteArray("IF00014074000     +000000000120000000;");
    QTest::newRow("transmit from the data input")
        << Commands{"TX1;"} << QByteArray("IF;") << QByteArray("IF00014074000     +000000000120000000;");
    QTest::newRow("receive again") << Commands{"TX0;", "RX;"} << QByteArray("IF;")
                                   << QByteArray("IF00014074000     +000000000020000000;");
    // The info answer shows B's newly set frequency once FR1 puts receive on B.
    QTest::newRow("info follows receive VFO B") << Commands{"FB00007010000;", "FR1;"} << QByteArray("IF;")
                                                << QByteArray("IF00007010000     +000000000021000000;");
}

void TestTs2000Dialect::setsThenReads()
{
    QFETCH(QList<QByteArray>, sets);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, reply);
    SimulatedRig rig;
    Ts2000Dialect dialect(rig);
    for (const QByteArray& command : sets)
        QCOMPARE(dialect.handle(command), QByteArray()); // a set is never answered
    QCOMPARE(dialect.handle(query), reply);
}

void TestTs2000Dialect::infoReplyColumns_data()
{
    QTest::addColumn<QList<QByteArray>>("sets");
    QTest::addColumn<QByteArray>("freq");
    QTest::addColumn<char>("mode");
    QTest::addColumn<char>("function");
    QTest::addColumn<char>("split");

    using Commands = QList<QByteArray>;
    // The checked columns are the mode at 29, the receiving VFO at 30 (0 for A, 1 for B), and
    // split at 32, which is '1' when the receive and transmit VFOs differ.
    QTest::newRow("A, no split") << Commands{} << QByteArray("00014074000") << '2' << '0' << '0';
    QTest::newRow("B, no split") << Commands{"FR1;"} << QByteArray("00014076000") << '2' << '1' << '0';
    QTest::newRow("A, transmit on B") << Commands{"FT1;"} << QByteArray("00014074000") << '2' << '0' << '1';
    QTest::newRow("B, transmit on A") << Commands{"FR1;", "FT0;"} << QByteArray("00014076000") << '2' << '1' << '1';
    QTest::newRow("split ended by FR") << Commands{"FT1;", "FR0;"} << QByteArray("00014074000") << '2' << '0' << '0';
    QTest::newRow("CW on 7 MHz") << Commands{"MD3;", "FA00007030000;"} << QByteArray("00007030000") << '3' << '0'
                                 << '0';
}

void TestTs2000Dialect::infoReplyColumns()
{
    QFETCH(QList<QByteArray>, sets);
    QFETCH(QByteArray, freq);
    QFETCH(char, mode);
    QFETCH(char, function);
    QFETCH(char, split);
    SimulatedRig rig;
    Ts2000Dialect dialect(rig);
    // The answers to these sets are not checked here, only the info columns.
    for (const QByteArray& command : sets)
        dialect.handle(command);

    const QByteArray info = dialect.handle("IF;");
    // 38 bytes means two letters, 35 field characters and the terminator, so the fixed indices
    // below land on the intended columns.
    QCOMPARE(info.size(), 38);
    QVERIFY(info.startsWith("IF"));
    QVERIFY(info.endsWith(';'));
    // mid(2, 11) takes the frequency digits that follow "IF".
    QCOMPARE(info.mid(2, 11), freq);
    QCOMPARE(info[28], '0'); // receiving
    QCOMPARE(info[29], mode);
    QCOMPARE(info[30], function);
    QCOMPARE(info[32], split);
}

void TestTs2000Dialect::rejectedSetChangesNothing_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("reply");

    // Each command fails validation, and the query must still give the start value, so a failed
    // parse has left no partial change.
    QTest::newRow("short frequency") << QByteArray("FA1;") << QByteArray("FA;") << QByteArray("FA00014074000;");
    // Had FR2 been taken it would also have moved the transmit role, so FT is the query that would
    // show it.
    QTest::newRow("receive VFO 2") << QByteArray("FR2;") << QByteArray("FT;") << QByteArray("FT0;");
    QTest::newRow("mode 8") << QByteArray("MD8;") << QByteArray("MD;") << QByteArray("MD2;");
    QTest::newRow("long power") << QByteArray("EX0481000;") << QByteArray("EX048;") << QByteArray("EX048050;");
    QTest::newRow("long output power") << QByteArray("PC0100;") << QByteArray("PC;") << QByteArray("PC050;");
}

void TestTs2000Dialect::rejectedSetChangesNothing()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, reply);
    SimulatedRig rig;
    Ts2000Dialect dialect(rig);
    QCOMPARE(dialect.handle(command), QByteArray("?;"));
    QCOMPARE(dialect.handle(query), reply);
}

void TestTs2000Dialect::frontPanelAndQuirks_data()
{
    // Quirk names go through quirksNamed to the bench. Rows with an empty list show the behaviour
    // that the quirk rows differ from.
    QTest::addColumn<QList<QByteArray>>("quirks");
    // What the operator did on the rig, as control lines; then sets, each answered with nothing.
    QTest::addColumn<QList<QByteArray>>("panel");
    QTest::addColumn<QList<QByteArray>>("sets");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");
    // A piece of the control state line that must appear afterwards; an empty value skips this
    // check.
    QTest::addColumn<QByteArray>("state");

    using Lines = QList<QByteArray>;
    // Pressing A/B on the panel moves both roles to the other VFO, as FR does over CAT.
    QTest::newRow("A/B: VFO B receives") << Lines{} << Lines{"press a/b"} << Lines{} << QByteArray("FR;")
                                         << QByteArray("FR1;") << QByteArray("rx=b tx=b");
    QTest::newRow("A/B: VFO B transmits") << Lines{} << Lines{"press a/b"} << Lines{} << QByteArray("FT;")
                                          << QByteArray("FT1;") << QByteArray("rx=b tx=b");
    QTest::newRow("A/B: info on VFO B") << Lines{} << Lines{"press a/b"} << Lines{} << QByteArray("IF;")
                                        << QByteArray("IF00014076000     +000000000021000000;") << QByteArray();
    QTest::newRow("A/B twice") << Lines{} << Lines{"press a/b", "press a/b"} << Lines{} << QByteArray("FR;")
                               << QByteArray("FR0;") << QByteArray("rx=a tx=a");
    // In split, A/B exchanges the two roles instead of moving both. Split stays '1' at column 32,
    // and receive moves to B, so column 30 is '1'.
    QTest::newRow("A/B in split: receive B, transmit A")
        << Lines{} << Lines{"tx b", "press a/b"} << Lines{} << QByteArray("IF;")
        << QByteArray("IF00014076000     +000000000021010000;") << QByteArray("rx=b tx=a");
    // A=B copies the receiving VFO's frequency and mode onto the other VFO. In the next row
    // receive is on B, so A takes B's frequency.
    QTest::newRow("A=B: the receiving VFO to the other")
        << Lines{} << Lines{"mode 3", "press a=b"} << Lines{} << QByteArray("FB;") << QByteArray("FB00014074000;")
        << QByteArray("freq-a=14074000 freq-b=14074000 rx=a tx=a mode-a=3 mode-b=3");
    QTest::newRow("A=B on VFO B") << Lines{} << Lines{"rx b", "tx b", "press a=b"} << Lines{} << QByteArray("FA;")
                                  << QByteArray("FA00014076000;") << QByteArray("freq-a=14076000 freq-b=14076000");
    // A CAT FR0 after the panel chose B brings both roles back to A.
    QTest::newRow("FR after the panel chose B") << Lines{} << Lines{"press a/b"} << Lines{"FR0;"} << QByteArray("FT;")
                                                << QByteArray("FT0;") << QByteArray("rx=a tx=a");

    // Transmitting in split on A, the info answer shows VFO B (frequency, mode, VFO column).
    const Lines showsTx = {"if-shows-tx"};
    // With if-shows-tx and keying in split, column 28 is '1', and the frequency, mode '3' and VFO
    // column '1' all come from the transmitting VFO B.
    QTest::newRow("IF shows the transmitting VFO")
        << showsTx << Lines{"tx b", "mode-b 3"} << Lines{"TX;"} << QByteArray("IF;")
        << QByteArray("IF00014076000     +000000000131010000;") << QByteArray("rx=a tx=b");
    QTest::newRow("IF shows the transmitting VFO A")
        << showsTx << Lines{"rx b", "tx a"} << Lines{"TX1;"} << QByteArray("IF;")
        << QByteArray("IF00014074000     +000000000120010000;") << QByteArray("rx=b tx=a");
    // The quirk changes only the info answer: FR still reports receive on A while keyed.
    QTest::newRow("FR still names the receiving VFO")
        << showsTx << Lines{"tx b", "ptt on"} << Lines{} << QByteArray("FR;") << QByteArray("FR0;") << QByteArray();
    // After RX the answer is back on the receiving VFO A, with split still marked at column 32.
    QTest::newRow("IF back on the receiving VFO")
        << showsTx << Lines{"tx b"} << Lines{"TX;", "RX;"} << QByteArray("IF;")
        << QByteArray("IF00014074000     +000000000020010000;") << QByteArray();
    // Keyed without split, both roles are on B, so the answer shows B with split '0'.
    QTest::newRow("IF while transmitting simplex")
        << showsTx << Lines{"rx b", "tx b"} << Lines{"TX;"} << QByteArray("IF;")
        << QByteArray("IF00014076000     +000000000121000000;") << QByteArray();

    // With pc-unclamped an out-of-range PC value is stored as sent instead of as full power, and
    // EX048 reads that same stored value.
    QTest::newRow("unclamped: PC255 kept") << Lines{"pc-unclamped"} << Lines{} << Lines{"PC255;"} << QByteArray("PC;")
                                           << QByteArray("PC255;") << QByteArray("power=255");
    QTest::newRow("unclamped: seen by the menu") << Lines{"pc-unclamped"} << Lines{} << Lines{"PC255;"}
                                                 << QByteArray("EX048;") << QByteArray("EX048255;") << QByteArray();
    QTest::newRow("unclamped: in range as ever")
        << Lines{"pc-unclamped"} << Lines{} << Lines{"PC040;"} << QByteArray("PC;") << QByteArray("PC040;")
        << QByteArray("power=040");
    // The quirk lifts only the range: a four-digit value is still refused, and power stays at the
    // start value 050.
    QTest::newRow("unclamped: still three digits")
        << Lines{"pc-unclamped"} << Lines{} << Lines{} << QByteArray("PC1000;") << QByteArray("?;")
        << QByteArray("power=050");
}

void TestTs2000Dialect::frontPanelAndQuirks()
{
    QFETCH(QList<QByteArray>, quirks);
    QFETCH(QList<QByteArray>, panel);
    QFETCH(QList<QByteArray>, sets);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, state);
    // QVERIFY ends the row before a dialect that failed the check is dereferenced below.
    DialectBench bench("ts2000", quirksNamed(quirks));
    QVERIFY(bench.dialect);

    // Panel lines are applied before any CAT set, so the sets and the final command see the state
    // the operator left.
    QVERIFY(bench.controlAll(panel));
    for (const QByteArray& set : sets)
        QCOMPARE(bench.dialect->handle(set), QByteArray());
    QCOMPARE(bench.dialect->handle(command), reply);
    // contains is a substring match, so the expected piece must keep the key order and spacing of
    // the state line. QVERIFY2 prints the whole line on failure.
    if (!state.isEmpty())
        QVERIFY2(bench.control.stateLine().contains(state), bench.control.stateLine().constData());
}

// Builds main without creating a QApplication object.
QTEST_APPLESS_MAIN(TestTs2000Dialect)
#include "tst_ts2000dialect.moc"
