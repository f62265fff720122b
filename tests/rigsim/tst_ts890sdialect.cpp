/*
 * Checks the TS-890S dialect through DialectBench. Each row may name quirks, apply front-panel
 * control lines and send CAT sets that must answer with nothing, and then it compares one
 * command's answer and a piece of the state line. Rows cover queries from the start state, the
 * sets Hamlib's backend sends, data modes, panel A/B and A=B with their CAT forms EC and VV, and
 * commands this dialect refuses. A separate slot checks fixed column positions in the 38-byte info
 * answer.
 */
#include "DialectBench.h"

#include "rigsim/Ts890sDialect.h"

#include <QTest>

namespace {

// The info answer: the receiving VFO's frequency, whether keyed, its mode character and split;
// column 30 (the receiving VFO on a TS-2000) is always 0.
QByteArray info(const QByteArray& freq, char keyed, char mode, char split)
{
    // For info("00014074000", '0', '2', '0') this gives "IF", 11 digits at 2–12, six spaces at
    // 13–18, nine zeros at 19–27, keyed at 28, mode at 29, "00" at 30–31, split at 32, then
    // "0000;", 38 bytes in all.
    return "IF" + freq + "      000000000" + keyed + mode + "00" + split + "0000;";
}

} // namespace

class TestTs890sDialect : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void infoReplyLayout();
};

void TestTs890sDialect::answers_data()
{
    QTest::addColumn<QList<QByteArray>>("quirks");
    // Control lines first: what the operator did on the rig (its knob, keys and switches).
    QTest::addColumn<QList<QByteArray>>("panel");
    // Then sets, each answered with nothing; then one command and its answer.
    QTest::addColumn<QList<QByteArray>>("sets");
    // TB1 moves transmit to the other VFO, and TB0 moves it back to the receiving one. OM0 answers
    // the receiving VFO's mode and OM1 the other VFO's, each after the VFO digit.
    QTest::addColumn<QByteArray>("command");
    // Data modes are held as the base mode plus a per-VFO data flag: MDD leaves mode-a=2 with
    // data-a=1, MDC mode-a=1 and MDF mode-a=5. MD, IF and SF give the letter back.
    QTest::addColumn<QByteArray>("reply");
    // A part of the state line afterwards (empty: not checked).
    QTest::addColumn<QByteArray>("state");

    using Lines = QList<QByteArray>;
    // row fills the quirks column with an empty list and returns a pointer to the new row, so each
    // *row(...) << continues with panel, sets, command, reply and state in column order.
    const auto row = [](const char* name) { return &(QTest::newRow(name) << Lines{}); };
    *row("identity") << Lines{} << Lines{} << QByteArray("ID;") << QByteArray("ID024;") << QByteArray();
    *row("auto information") << Lines{} << Lines{"AI2;"} << QByteArray("AI;") << QByteArray("AI2;") << QByteArray();
    *row("info") << Lines{} << Lines{} << QByteArray("IF;") << info("00014074000", '0', '2', '0') << QByteArray();
    *row("receive VFO") << Lines{} << Lines{} << QByteArray("FR;") << QByteArray("FR0;") << QByteArray();
    *row("split") << Lines{} << Lines{} << QByteArray("TB;") << QByteArray("TB0;") << QByteArray();
    *row("mode") << Lines{} << Lines{} << QByteArray("MD;") << QByteArray("MD2;") << QByteArray();
    *row("VFO A at once") << Lines{} << Lines{} << QByteArray("SF0;") << QByteArray("SF0000140740002;") << QByteArray();
    *row("output power") << Lines{} << Lines{} << QByteArray("PC;") << QByteArray("PC050;") << QByteArray();

    // What Hamlib's backend sends, and what the rig then holds.
    *row("VFO B set") << Lines{} << Lines{"FB00007010000;"} << QByteArray("FB;") << QByteArray("FB00007010000;")
                      << QByteArray("freq-a=14074000 freq-b=7010000");
    *row("receive on B: IF shows B's frequency, not B")
        << Lines{} << Lines{"FR1;"} << QByteArray("IF;") << info("00014076000", '0', '2', '0')
        << QByteArray("rx=b tx=b");
    *row("split on A") << Lines{} << Lines{"FR0;", "FT1;"} << QByteArray("IF;") << info("00014074000", '0', '2', '1')
                       << QByteArray("rx=a tx=b");
    *row("split read by TB") << Lines{} << Lines{"FT1;"} << QByteArray("TB;") << QByteArray("TB1;")
                             << QByteArray("rx=a tx=b");
    *row("split on by TB") << Lines{} << Lines{"TB1;"} << QByteArray("FT;") << QByteArray("FT1;")
                           << QByteArray("rx=a tx=b");
    *row("split off by TB") << Lines{} << Lines{"FR1;", "FT0;", "TB0;"} << QByteArray("FT;") << QByteArray("FT1;")
                            << QByteArray("rx=b tx=b");
    *row("receive VFO ends split") << Lines{} << Lines{"FT1;", "FR0;"} << QByteArray("TB;") << QByteArray("TB0;")
                                   << QByteArray("rx=a tx=a");
    *row("USB-D") << Lines{} << Lines{"MDD;"} << QByteArray("MD;") << QByteArray("MDD;")
                  << QByteArray("mode-a=2 mode-b=2 power=050 data-a=1");
    *row("LSB-D in the info") << Lines{} << Lines{"MDC;"} << QByteArray("IF;") << info("00014074000", '0', 'C', '0')
                              << QByteArray("mode-a=1 mode-b=2 power=050 data-a=1");
    *row("AM-D") << Lines{} << Lines{"MDF;"} << QByteArray("MD;") << QByteArray("MDF;")
                 << QByteArray("mode-a=5 mode-b=2 power=050 data-a=1");
    *row("mode of the receiving VFO B") << Lines{} << Lines{"FR1;", "MD3;"} << QByteArray("OM0;") << QByteArray("OM03;")
                                        << QByteArray("mode-a=2 mode-b=3");
    *row("the other VFO's mode") << Lines{} << Lines{"FR1;", "MDE;"} << QByteArray("OM1;") << QByteArray("OM12;")
                                 << QByteArray("mode-a=2 mode-b=4 power=050 data-a=0 data-b=1");
    *row("VFO B at once") << Lines{} << Lines{"SF100007074000D;"} << QByteArray("SF1;")
                          << QByteArray("SF100007074000D;")
                          << QByteArray("freq-a=14074000 freq-b=7074000 rx=a tx=a mode-a=2 mode-b=2 power=050 "
                                        "data-a=0 data-b=1");
    *row("keyed for the tuner") << Lines{} << Lines{"TX2;"} << QByteArray("IF;") << info("00014074000", '1', '2', '0')
                                << QByteArray("ptt=1");
    *row("power 5 W") << Lines{} << Lines{"PC005;"} << QByteArray("PC;") << QByteArray("PC005;")
                      << QByteArray("power=005");

    // The operator at the front panel, and the rig's own commands for its keys.
    *row("VFO B chosen on the panel") << Lines{"press a/b"} << Lines{} << QByteArray("FR;") << QByteArray("FR1;")
                                      << QByteArray("rx=b tx=b");
    *row("info after A/B") << Lines{"press a/b"} << Lines{} << QByteArray("IF;") << info("00014076000", '0', '2', '0')
                           << QByteArray();
    *row("A/B in split swaps the VFOs' roles")
        << Lines{"tx b", "press a/b"} << Lines{} << QByteArray("FT;") << QByteArray("FT0;") << QByteArray("rx=b tx=a");
    *row("A/B by CAT") << Lines{} << Lines{"EC;"} << QByteArray("FR;") << QByteArray("FR1;") << QByteArray("rx=b tx=b");
    *row("A=B on the panel") << Lines{"rx b", "tx b", "mode-b 3", "press a=b"} << Lines{} << QByteArray("SF0;")
                             << QByteArray("SF0000140760003;")
                             << QByteArray("freq-a=14076000 freq-b=14076000 rx=b tx=b mode-a=3 mode-b=3");
    *row("A=B by CAT") << Lines{} << Lines{"VV;"} << QByteArray("FB;") << QByteArray("FB00014074000;")
                       << QByteArray("freq-a=14074000 freq-b=14074000");
    *row("knob turned on B") << Lines{"rx b", "tx b", "freq-b 7010000"} << Lines{} << QByteArray("IF;")
                             << info("00007010000", '0', '2', '0') << QByteArray();

    // start holds the state a fresh bench shows, so each refused row below also proves that the
    // refusal changed nothing.
    const QByteArray start = "freq-a=14074000 freq-b=14076000 rx=a tx=a mode-a=2 mode-b=2 power=050 data-a=0";
    *row("no satellite mode") << Lines{} << Lines{} << QByteArray("SA;") << QByteArray("?;") << start;
    *row("no power menu") << Lines{} << Lines{} << QByteArray("EX048;") << QByteArray("?;") << start;
    *row("power under 5 W") << Lines{} << Lines{} << QByteArray("PC004;") << QByteArray("?;") << start;
    *row("power past 100 W") << Lines{} << Lines{} << QByteArray("PC255;") << QByteArray("?;") << start;
    *row("PSK is not simulated") << Lines{} << Lines{} << QByteArray("MDA;") << QByteArray("?;") << start;
    *row("mode 8") << Lines{} << Lines{} << QByteArray("MD8;") << QByteArray("?;") << start;
    *row("memory as receive VFO") << Lines{} << Lines{} << QByteArray("FR3;") << QByteArray("?;") << start;
    *row("auto information 1") << Lines{} << Lines{} << QByteArray("AI1;") << QByteArray("?;") << start;
    *row("split 2") << Lines{} << Lines{} << QByteArray("TB2;") << QByteArray("?;") << start;
    *row("mode of VFO 2") << Lines{} << Lines{} << QByteArray("OM2;") << QByteArray("?;") << start;
    *row("short VFO at once") << Lines{} << Lines{} << QByteArray("SF00014074000;") << QByteArray("?;") << start;

    // Built with newRow directly, because row always puts an empty quirks list in the first
    // column.
    QTest::newRow("unclamped: power past 100 W kept")
        << Lines{"pc-unclamped"} << Lines{} << Lines{"PC255;"} << QByteArray("PC;") << QByteArray("PC255;")
        << QByteArray("power=255");
}

void TestTs890sDialect::answers()
{
    QFETCH(QList<QByteArray>, quirks);
    QFETCH(QList<QByteArray>, panel);
    QFETCH(QList<QByteArray>, sets);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, state);
    DialectBench bench("ts890s", quirksNamed(quirks));
    QVERIFY(bench.dialect);

    // QVERIFY fails the row if controlAll returns false, before any CAT command is sent.
    QVERIFY(bench.controlAll(panel));
    for (const QByteArray& set : sets)
        QCOMPARE(bench.dialect->handle(set), QByteArray()); // a set is never answered
    QCOMPARE(bench.dialect->handle(command), reply);
    // The state check is a substring match, and an empty state skips it.
    if (!state.isEmpty())
        QVERIFY2(bench.control.stateLine().contains(state), bench.control.stateLine().constData());
}

void TestTs890sDialect::infoReplyLayout()
{
    // Hamlib reads 37 characters and ';', the mode at column 29, the VFO at 30, split at 32.
    DialectBench bench("ts890s");
    // Receive is on B, transmit on A, and the rig is keyed. The answer still shows receiving B's
    // frequency and mode 7, with split '1'.
    QVERIFY(bench.controlAll({"rx b", "tx a", "mode-b 7", "ptt on"}));
    const QByteArray answer = bench.dialect->handle("IF;");
    QCOMPARE(answer.size(), 38);
    QCOMPARE(answer.mid(2, 11), QByteArray("00014076000"));
    // '1' at column 28 because ptt is on.
    QCOMPARE(answer[28], '1');
    QCOMPARE(answer[29], '7');
    QCOMPARE(answer[30], '0');
    QCOMPARE(answer[32], '1');
}

QTEST_APPLESS_MAIN(TestTs890sDialect)
#include "tst_ts890sdialect.moc"
