// The simulator driven by Hamlib's own rigctl and rigctld, with the backend of the rig each
// dialect stands for: the TS-2000 (model 2014), the TS-890S (2041), the IC-7300 (3073) and the
// FT-991A (1035), and with the variants real rigs show.

#include "support/RigStation.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

const int rigctlTimeoutMs = 20000;
// How long a request may be answered from what rigctld keeps of the rig's earlier answers.
const int rigReadBudgetMs = 5000;

struct RigctlRun {
    int exitCode = -1;
    QList<QByteArray> lines;
};

int hamlibModel(const QByteArray& rig)
{
    if (rig == "ts890s")
        return 2041;
    if (rig == "ic7300")
        return 3073;
    if (rig == "ft991a")
        return 1035;
    return 2014;
}

RigctlRun runRigctl(const QString& device, const QStringList& commands, const QByteArray& rig = "ts2000")
{
    QProcess rigctl;
    rigctl.setProcessChannelMode(QProcess::SeparateChannels);
    rigctl.start(QStringLiteral("rigctl"),
                 QStringList{"-m", QString::number(hamlibModel(rig)), "-r", device} + commands);
    RigctlRun run;
    if (!rigctl.waitForFinished(rigctlTimeoutMs)) {
        rigctl.kill();
        rigctl.waitForFinished();
        return run;
    }
    run.exitCode = rigctl.exitStatus() == QProcess::NormalExit ? rigctl.exitCode() : -1;
    QByteArray output = rigctl.readAllStandardOutput();
    if (output.endsWith('\n'))
        output.chop(1);
    run.lines = output.isEmpty() ? QList<QByteArray>() : output.split('\n');
    return run;
}

// One connection to a rigctld, asking in its extended form ("+f"), one request at a time.
class RigctldSession {
public:
    explicit RigctldSession(int port)
    {
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
        m_socket.waitForConnected(5000);
    }

    // The values of one request's answer ("Frequency: 14074000" gives "14074000"), followed
    // by its "RPRT n" line when n is not 0; {"no answer"} when none came in time.
    QList<QByteArray> ask(const QByteArray& request)
    {
        m_socket.write('+' + request + '\n');
        QList<QByteArray> lines;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < answerTimeoutMs) {
            while (m_socket.canReadLine()) {
                const QByteArray line = m_socket.readLine().trimmed();
                if (line.startsWith("RPRT ")) {
                    if (line != "RPRT 0")
                        lines.append(line);
                    return lines.mid(1); // after the request's echo
                }
                const qsizetype colon = line.indexOf(": ");
                lines.append(colon < 0 ? line : line.mid(colon + 2));
            }
            m_socket.waitForReadyRead(100);
        }
        return {"no answer"};
    }

private:
    static constexpr int answerTimeoutMs = 20000;
    QTcpSocket m_socket;
};

// Whether the values match the expected ones, where "*" matches any value.
bool matches(const QList<QByteArray>& values, const QList<QByteArray>& expected)
{
    if (values.size() != expected.size())
        return false;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (expected[i] != "*" && values[i] != expected[i])
            return false;
    }
    return true;
}

QByteArray startState =
    "freq-a=7074000 freq-b=7076000 rx=a tx=a mode-a=2 mode-b=2 power=050 data-a=0 data-b=0 ptt=0 echo=1";

} // namespace

class TestRigsimHamlib : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void rigctlCommands_data();
    void rigctlCommands();
    void rigctldOnEachRig_data();
    void rigctldOnEachRig();
    void logsEveryCommand_data();
    void logsEveryCommand();
    void faultModes_data();
    void faultModes();
};

void TestRigsimHamlib::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("rigctl")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("rigctld")).isEmpty())
        QSKIP("Hamlib's rigctl and rigctld are not installed");
}

void TestRigsimHamlib::rigctlCommands_data()
{
    QTest::addColumn<QList<QByteArray>>("controlLines");
    QTest::addColumn<QStringList>("commands");
    // "*" stands for any line: the passband Hamlib reports with the mode, and the transmit VFO
    // Hamlib 4.5 guesses from the info answer when receiving on B in split (it says VFOB).
    QTest::addColumn<QList<QByteArray>>("output");
    QTest::addColumn<QByteArray>("state");

    using Lines = QList<QByteArray>;
    QTest::newRow("read start state") << Lines{} << QStringList{"f", "v", "s", "m"}
                                      << Lines{"7074000", "VFOA", "0", "VFOA", "USB", "*"} << startState;
    QTest::newRow("set VFO A")
        << Lines{} << QStringList{"F", "14075000", "f"} << Lines{"14075000"}
        << QByteArray(
               "freq-a=14075000 freq-b=7076000 rx=a tx=a mode-a=2 mode-b=2 power=050 data-a=0 data-b=0 ptt=0 echo=1");
    QTest::newRow("select and set VFO B")
        << Lines{} << QStringList{"V", "VFOB", "v", "f", "F", "14080000", "f"} << Lines{"VFOB", "7076000", "14080000"}
        << QByteArray(
               "freq-a=7074000 freq-b=14080000 rx=b tx=b mode-a=2 mode-b=2 power=050 data-a=0 data-b=0 ptt=0 echo=1");
    QTest::newRow("back to VFO A") << Lines{"rx b", "tx b"} << QStringList{"V", "VFOA", "v", "f"}
                                   << Lines{"VFOA", "7074000"} << startState;
    QTest::newRow("split on")
        << Lines{} << QStringList{"S", "1", "VFOB", "s"} << Lines{"1", "VFOB"}
        << QByteArray(
               "freq-a=7074000 freq-b=7076000 rx=a tx=b mode-a=2 mode-b=2 power=050 data-a=0 data-b=0 ptt=0 echo=1");
    QTest::newRow("split off") << Lines{"tx b"} << QStringList{"s", "S", "0", "VFOA", "s"}
                               << Lines{"1", "VFOB", "0", "VFOA"} << startState;
    QTest::newRow("rig changed by hand")
        << Lines{"freq-a 3573000", "freq-b 3575000", "rx b", "tx a"} << QStringList{"v", "f", "s"}
        << Lines{"VFOB", "3575000", "1", "*"}
        << QByteArray(
               "freq-a=3573000 freq-b=3575000 rx=b tx=a mode-a=2 mode-b=2 power=050 data-a=0 data-b=0 ptt=0 echo=1");
    QTest::newRow("mode")
        << Lines{} << QStringList{"M", "LSB", "0", "m"} << Lines{"LSB", "*"}
        << QByteArray(
               "freq-a=7074000 freq-b=7076000 rx=a tx=a mode-a=1 mode-b=2 power=050 data-a=0 data-b=0 ptt=0 echo=1");
    QTest::newRow("power query") << Lines{} << QStringList{"W", "EX048;", ";"} << Lines{"EX048050;"} << startState;
    QTest::newRow("power set")
        << Lines{} << QStringList{"W", "EX048075;", "0", "W", "EX048;", ";"} << Lines{"", "EX048075;"}
        << QByteArray(
               "freq-a=7074000 freq-b=7076000 rx=a tx=a mode-a=2 mode-b=2 power=075 data-a=0 data-b=0 ptt=0 echo=1");
    // Hamlib's TS-2000 backend reads and sets the RF power level with "PC".
    QTest::newRow("RF power level")
        << Lines{"power 73"} << QStringList{"l", "RFPOWER"} << Lines{"0.730000"}
        << QByteArray(
               "freq-a=7074000 freq-b=7076000 rx=a tx=a mode-a=2 mode-b=2 power=073 data-a=0 data-b=0 ptt=0 echo=1");
    QTest::newRow("set RF power level")
        << Lines{} << QStringList{"L", "RFPOWER", "0.4", "l", "RFPOWER"} << Lines{"0.400000"}
        << QByteArray(
               "freq-a=7074000 freq-b=7076000 rx=a tx=a mode-a=2 mode-b=2 power=040 data-a=0 data-b=0 ptt=0 echo=1");
    QTest::newRow("power set at start")
        << Lines{"power 100"} << QStringList{"W", "EX048;", ";"} << Lines{"EX048100;"}
        << QByteArray(
               "freq-a=7074000 freq-b=7076000 rx=a tx=a mode-a=2 mode-b=2 power=100 data-a=0 data-b=0 ptt=0 echo=1");
}

void TestRigsimHamlib::rigctlCommands()
{
    QFETCH(QList<QByteArray>, controlLines);
    QFETCH(QStringList, commands);
    QFETCH(QList<QByteArray>, output);
    QFETCH(QByteArray, state);

    RigStation simulator(QStringLiteral(KESTRUNE_RIGSIM_PATH), QString(),
                         QStringList({"--freq-a", "7074000", "--freq-b", "7076000"}));
    QVERIFY(simulator.ready());
    for (const QByteArray& line : controlLines)
        QVERIFY(simulator.controlOk(line));

    const RigctlRun run = runRigctl(simulator.device(), commands);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines.size(), output.size());
    for (qsizetype i = 0; i < output.size(); ++i) {
        if (output[i] != "*")
            QCOMPARE(run.lines[i], output[i]);
    }
    QCOMPARE(simulator.state(), state);
}

void TestRigsimHamlib::rigctldOnEachRig_data()
{
    QTest::addColumn<QByteArray>("rig");
    QTest::addColumn<QStringList>("quirks");
    QTest::addColumn<bool>("vfoMode");
    QTest::addColumn<QList<QByteArray>>("controlLines");
    // "{v}" stands for the VFO argument rigctld wants in VFO mode (-o): " currVFO" there,
    // nothing without it. A request starting with "!" is a control line to the simulator
    // while rigctld runs: the operator at the rig. Each request after it must be one rigctld
    // reads from the rig.
    QTest::addColumn<QList<QByteArray>>("requests");
    // The values answered, in order; "*" stands for any value (the passband of a mode).
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::addColumn<QByteArray>("state");

    using Lines = QList<QByteArray>;
    const QByteArray rest = " data-a=0 data-b=0 ptt=0 echo=1";
    const QByteArray start = "freq-a=14074000 freq-b=14076000 rx=a tx=a mode-a=2 mode-b=2 power=050";
    for (const QByteArray rig : {"ts2000", "ts890s", "ic7300", "ft991a"}) {
        // The RF power level Hamlib reads: watts of 100 on the TS-2000 and FT-991A, 0-255 of
        // 255 on the IC-7300 (50 W is level 128).
        const bool icom = rig == "ic7300";
        for (const bool vfoMode : {false, true}) {
            // VFO mode is rigctld's own, the same for every Kenwood backend: the TS-2000 has it.
            if (rig == "ts890s" && vfoMode)
                continue;
            const auto row = [&](const char* name) {
                return &(QTest::addRow("%s%s %s", rig.constData(), vfoMode ? " -o" : "", name)
                         << rig << QStringList() << vfoMode);
            };
            *row("frequency of A, then B")
                << Lines{} << Lines{"F{v} 14075000", "f{v}", "\\get_vfo_info VFOB"}
                << Lines{"14075000", "14076000", "USB", "*", "0", "0"}
                << "freq-a=14075000 freq-b=14076000 rx=a tx=a mode-a=2 mode-b=2 power=050" + rest;
            *row("knob turned") << Lines{"freq-a 7074000", "freq-b 7076000"}
                                << Lines{"f{v}", "\\get_vfo_info VFOA", "\\get_vfo_info VFOB"}
                                << Lines{"7074000", "7074000", "USB", "*", "0", "0", "7076000", "USB", "*", "0", "0"}
                                << "freq-a=7074000 freq-b=7076000 rx=a tx=a mode-a=2 mode-b=2 power=050" + rest;
            // The FT-991A always receives on VFO A: its backend keeps the chosen VFO to
            // itself and sets and reads B with FB.
            *row("VFO B selected, set, back to A")
                << Lines{} << Lines{"V VFOB", "f{v}", "F{v} 7010000", "f{v}", "V VFOA", "f{v}"}
                << Lines{"14076000", "7010000", "14074000"}
                << "freq-a=14074000 freq-b=7010000 rx=a tx=a mode-a=2 mode-b=2 power=050" + rest;
            // Hamlib 4.5 reads no VFO from the IC-7300.
            *row("VFO read") << Lines{} << Lines{"v", "V VFOB", "v"}
                             << (icom ? Lines{"RPRT -11", "RPRT -11"} : Lines{"VFOA", "VFOB"})
                             << (rig == "ft991a" ? start
                                                 : "freq-a=14074000 freq-b=14076000 rx=b tx=b mode-a=2 "
                                                   "mode-b=2 power=050")
                                    + rest;
            *row("split on") << Lines{} << Lines{"S{v} 1 VFOB", "s{v}"} << Lines{"1", "VFOB"}
                             << "freq-a=14074000 freq-b=14076000 rx=a tx=b mode-a=2 mode-b=2 power=050" + rest;
            *row("split set on the rig") << Lines{"tx b"} << Lines{"s{v}", "\\get_split_vfo{v}"}
                                         << Lines{"1", "VFOB", "1", "VFOB"}
                                         << "freq-a=14074000 freq-b=14076000 rx=a tx=b mode-a=2 mode-b=2 power=050"
                                                + rest;
            *row("split frequency, split off")
                << Lines{"tx b"} << Lines{"\\set_split_freq{v} 14080000", "\\get_split_freq{v}", "S{v} 0 VFOA", "s{v}"}
                << Lines{"14080000", "0", "VFOA"}
                << "freq-a=14074000 freq-b=14080000 rx=a tx=a mode-a=2 mode-b=2 power=050" + rest;
            *row("mode") << Lines{} << Lines{"M{v} LSB 0", "m{v}", "M{v} CW 0", "m{v}"} << Lines{"LSB", "*", "CW", "*"}
                         << "freq-a=14074000 freq-b=14076000 rx=a tx=a mode-a=3 mode-b=2 power=050" + rest;
            *row("mode set on the rig") << Lines{"mode-a 4"} << Lines{"m{v}"} << Lines{"FM", "*"}
                                        << "freq-a=14074000 freq-b=14076000 rx=a tx=a mode-a=4 mode-b=2 power=050"
                                               + rest;
            // Hamlib 4.5's TS-2000 backend reads "PC100;" from its second digit on: 100 W is 0.
            *row("RF power read") << Lines{"power 100"} << Lines{"l{v} RFPOWER"}
                                  << Lines{rig == "ts2000" ? "0.000000" : "1.000000"}
                                  << "freq-a=14074000 freq-b=14076000 rx=a tx=a mode-a=2 mode-b=2 power=100" + rest;
            *row("RF power set") << Lines{} << Lines{"L{v} RFPOWER 0.25", "l{v} RFPOWER"}
                                 << Lines{icom ? "0.247059" : "0.250000"}
                                 << "freq-a=14074000 freq-b=14076000 rx=a tx=a mode-a=2 mode-b=2 power=025" + rest;
            *row("PTT") << Lines{} << Lines{"t{v}", "T{v} 1", "t{v}"} << Lines{"0", "1"}
                        << start + " data-a=0 data-b=0 ptt=1 echo=1";
            *row("PTT off") << Lines{"ptt on"} << Lines{"t{v}", "T{v} 0", "t{v}"} << Lines{"1", "0"} << start + rest;
            // The operator presses A/B on the rig while rigctld runs (VFO B is in CW): what
            // Hamlib's backend reads then. On the Kenwoods MD reads the receiving VFO's mode, but
            // the frequency read stays with the VFO Hamlib last knew until it reads the VFO: the
            // TS-2000's IF names the receiving VFO, the TS-890S's does not, so Hamlib goes on
            // reading VFO A's frequency there. The IC-7300's selected VFO is read as the current
            // one, whichever it is (Hamlib reads no VFO there). The FT-991A's backend reads VFO A
            // whichever VFO receives, so only a change of A shows, and it takes VFO B's
            // transmitting for split.
            const QByteArray panelState = "freq-a=14074000 freq-b=14076000 rx=b tx=b mode-a=2 mode-b=3 power=050";
            if (rig == "ts2000" || rig == "ts890s") {
                const bool readsTheVfo = rig == "ts2000";
                *row("A/B pressed on the rig")
                    << Lines{"mode-b 3"} << Lines{"f{v}", "m{v}", "!press a/b", "m{v}", "f{v}", "v", "f{v}", "s{v}"}
                    << Lines{"14074000",
                             "USB",
                             "*",
                             "CW",
                             "*",
                             "14074000",
                             readsTheVfo ? "VFOB" : "VFOA",
                             readsTheVfo ? "14076000" : "14074000",
                             "0",
                             readsTheVfo ? "VFOB" : "VFOA"}
                    << panelState + rest;
            } else if (icom) {
                *row("A/B pressed on the rig")
                    << Lines{"mode-b 3"} << Lines{"v", "m{v}", "f{v}", "!press a/b", "f{v}", "m{v}", "s{v}"}
                    << Lines{"RPRT -11", "USB", "*", "14074000", "14076000", "CW", "*", "0", "VFOA"}
                    << panelState + rest;
            } else {
                *row("A/B pressed on the rig")
                    << Lines{"mode-b 3"}
                    << Lines{"v", "m{v}", "f{v}", "!press a/b", "!freq-a 7074000", "f{v}", "m{v}", "s{v}"}
                    << Lines{"VFOA", "USB", "*", "14074000", "7074000", "USB", "*", "1", "VFOB"}
                    << "freq-a=7074000 freq-b=14076000 rx=b tx=b mode-a=2 mode-b=3 power=050" + rest;
            }
            if (rig == "ts2000")
                continue; // no data modes
            *row("data modes") << Lines{} << Lines{"M{v} PKTUSB 0", "m{v}", "M{v} PKTLSB 0", "m{v}"}
                               << Lines{"PKTUSB", "*", "PKTLSB", "*"}
                               << QByteArray("freq-a=14074000 freq-b=14076000 rx=a tx=a mode-a=1 mode-b=2 power=050"
                                             " data-a=1 data-b=0 ptt=0 echo=1");
            // Hamlib names a data FM mode "FM-D" and a data AM mode "AM-D" when it reads them.
            *row("data FM") << Lines{} << Lines{"M{v} PKTFM 0", "m{v}"} << Lines{"FM-D", "*"}
                            << QByteArray("freq-a=14074000 freq-b=14076000 rx=a tx=a mode-a=4 mode-b=2 power=050"
                                          " data-a=1 data-b=0 ptt=0 echo=1");
            *row("data mode set on the rig") << Lines{"data-a on"} << Lines{"m{v}", "M{v} USB 0", "m{v}"}
                                             << Lines{"PKTUSB", "*", "USB", "*"} << start + rest;
            if (icom) {
                *row("data AM") << Lines{} << Lines{"M{v} PKTAM 0", "m{v}"} << Lines{"AM-D", "*"}
                                << QByteArray("freq-a=14074000 freq-b=14076000 rx=a tx=a mode-a=5 mode-b=2 power=050"
                                              " data-a=1 data-b=0 ptt=0 echo=1");
            }
            // VFO B's mode through split: the FT-991A's backend sets A's mode and copies A to
            // B (restoring A), reading it back from the opposite band's information (OI).
            if (rig == "ft991a") {
                *row("split mode") << Lines{"tx b"} << Lines{"\\set_split_mode{v} PKTUSB 0", "\\get_split_mode{v}"}
                                   << Lines{"PKTUSB", "*"}
                                   << QByteArray("freq-a=14074000 freq-b=14076000 rx=a tx=b mode-a=2 mode-b=2 power=050"
                                                 " data-a=0 data-b=1 ptt=0 echo=1");
            }
        }
    }

    // The variants, each read and written by rigctld in one row of several steps.
    for (const bool vfoMode : {false, true}) {
        const auto row = [&](const char* rig, const QStringList& quirks, const char* name) {
            return &(QTest::addRow("%s %s%s %s", rig, qPrintable(quirks.join('+')), vfoMode ? " -o" : "", name)
                     << QByteArray(rig) << quirks << vfoMode << Lines{});
        };
        const QByteArray rest = " mode-a=2 mode-b=2 power=050 data-a=0 data-b=0 ptt=0";
        // Hamlib reads VFO B by selecting it (07h 01h, 03h, 07h 00h), but reads no mode and sets
        // no frequency: it sends only 26h for the one and 25h for the other.
        *row("ic7300", {"no-25-26"}, "frequencies, VFO, split, mode, A/B")
            << Lines{"f{v}", "\\get_vfo_info VFOB", "m{v}", "F{v} 14075000", "S{v} 1 VFOB",
                     "s{v}", "!press a/b",          "f{v}"}
            << Lines{"14074000", "14076000", "None",    "0", "0",    "0",
                     "RPRT -9",  "RPRT -9",  "RPRT -9", "1", "VFOB", "14076000"}
            << "freq-a=14074000 freq-b=14076000 rx=b tx=a" + rest + " echo=1";
        // Hamlib finds the echo missing by itself.
        *row("ic7300", {"no-echo"}, "frequencies, VFO, split, mode, A/B")
            << Lines{"F{v} 14075000", "f{v}", "\\get_vfo_info VFOB", "M{v} LSB 0", "m{v}",
                     "S{v} 1 VFOB",   "s{v}", "!press a/b",          "f{v}"}
            << Lines{"14075000", "14076000", "USB", "*", "0", "0", "LSB", "*", "1", "VFOB", "14076000"}
            << QByteArray("freq-a=14075000 freq-b=14076000 rx=b tx=a mode-a=1 mode-b=2 power=050 data-a=0 data-b=0 "
                          "ptt=0 echo=0");
        // Without OI Hamlib reads no split mode; A/B exchanges the VFOs, so FA reads B's.
        *row("ft991a", {"no-oi-vs"}, "frequencies, VFO, split, mode, A/B")
            << Lines{"v",          "f{v}", "\\get_vfo_info VFOB", "S{v} 1 VFOB", "s{v}",
                     "M{v} LSB 0", "m{v}", "!press a/b",          "f{v}",        "\\get_split_mode{v}"}
            << Lines{"VFOA", "14074000", "14076000", "USB", "*",        "0",      "0",
                     "1",    "VFOB",     "LSB",      "*",   "14076000", "RPRT -9"}
            << QByteArray("freq-a=14076000 freq-b=14074000 rx=a tx=b mode-a=2 mode-b=1 power=050 data-a=0 data-b=0 "
                          "ptt=0 echo=1");
        // Keyed in split, the IF answer carries VFO B: Hamlib takes that for transmitting and
        // still names VFO A the receiving one.
        *row("ts2000", {"if-shows-tx"}, "keyed in split")
            << Lines{"!tx b", "!ptt on", "v", "s{v}", "f{v}"} << Lines{"VFOA", "1", "VFOB", "14074000"}
            << QByteArray("freq-a=14074000 freq-b=14076000 rx=a tx=b mode-a=2 mode-b=2 power=050 data-a=0 data-b=0 "
                          "ptt=1 echo=1");
        // Hamlib learns the power range by setting 000 and 255: kept as sent, 255 is full power.
        *row("ts2000", {"pc-unclamped"}, "RF power") << Lines{"L{v} RFPOWER 0.25", "l{v} RFPOWER"} << Lines{"0.630000"}
                                                     << QByteArray("freq-a=14074000 freq-b=14076000 rx=a tx=a mode-a=2 "
                                                                   "mode-b=2 power=063 data-a=0 data-b=0 ptt=0 echo=1");
    }
}

void TestRigsimHamlib::rigctldOnEachRig()
{
    QFETCH(QByteArray, rig);
    QFETCH(QStringList, quirks);
    QFETCH(bool, vfoMode);
    QFETCH(QList<QByteArray>, controlLines);
    QFETCH(QList<QByteArray>, requests);
    QFETCH(QList<QByteArray>, answers);
    QFETCH(QByteArray, state);

    QStringList arguments{"--rig", QString::fromLatin1(rig)};
    for (const QString& quirk : quirks)
        arguments << QStringLiteral("--quirk") << quirk;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    RigStation station(QStringLiteral(KESTRUNE_RIGSIM_PATH), dir.filePath(QStringLiteral("cat.log")), arguments);
    QVERIFY(station.ready());
    for (const QByteArray& line : controlLines)
        QVERIFY(station.controlOk(line));
    // Where the operator changes the rig while rigctld runs, rigctld keeps no cache (a poll
    // interval of 0 gives a cache time of 0), so every answer is read from the rig then.
    const bool changedByHand = std::any_of(requests.begin(), requests.end(),
                                           [](const QByteArray& request) { return request.startsWith('!'); });
    QVERIFY(station.startRigctld(hamlibModel(rig), changedByHand ? 0 : 500, vfoMode));

    RigctldSession rigctld(station.port);
    QList<QByteArray> received;
    bool changedSinceStart = false;
    for (QByteArray request : requests) {
        if (request.startsWith('!')) {
            QVERIFY(station.controlOk(request.mid(1)));
            changedSinceStart = true;
            continue;
        }
        request.replace("{v}", vfoMode ? " currVFO" : "");
        // After a change by hand each request is asked until rigctld reads the rig for it:
        // Hamlib's Kenwood backend keeps an IF answer for half a second, whatever the cache time.
        QList<QByteArray> values;
        QElapsedTimer waited;
        waited.start();
        qsizetype logged = station.log().size();
        do {
            logged = station.log().size();
            values = rigctld.ask(request);
        } while (changedSinceStart && station.log().size() == logged && waited.elapsed() < rigReadBudgetMs);
        received += values;
    }
    QVERIFY2(matches(received, answers), received.join(" | ").constData());
    QCOMPARE(station.state(), state);
}

void TestRigsimHamlib::logsEveryCommand_data()
{
    QTest::addColumn<QByteArray>("rig");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QByteArray>("firstLine");
    // Lines the log holds, in this order (not necessarily next to each other).
    QTest::addColumn<QList<QByteArray>>("lines");

    using Lines = QList<QByteArray>;
    QTest::newRow("ts2000") << QByteArray("ts2000") << QStringList{"F", "14075000", "W", "EX048;", ";"}
                            << QByteArray("ID;") // Hamlib identifies the rig first
                            << Lines{"FA00014075000;", "EX048;"};
    // Hamlib first asks the IC-7300's frequency to learn whether the rig echoes, and sets the
    // frequency of the selected VFO with 25h.
    QTest::newRow("ic7300") << QByteArray("ic7300") << QStringList{"F", "14075000", "T", "1"}
                            << QByteArray("FE FE 94 E0 03 FD")
                            << Lines{"FE FE 94 E0 25 00 00 50 07 14 00 FD", "FE FE 94 E0 1C 00 01 FD"};
    QTest::newRow("ft991a") << QByteArray("ft991a") << QStringList{"F", "14075000", "T", "1"} << QByteArray("AI;")
                            << Lines{"ID;", "FA014075000;", "TX1;"};
}

void TestRigsimHamlib::logsEveryCommand()
{
    QFETCH(QByteArray, rig);
    QFETCH(QStringList, commands);
    QFETCH(QByteArray, firstLine);
    QFETCH(QList<QByteArray>, lines);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString logPath = dir.filePath(QStringLiteral("commands.log"));
    {
        QFile earlier(logPath);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier line\n");
    }

    RigStation simulator(QStringLiteral(KESTRUNE_RIGSIM_PATH), logPath, {"--rig", QString::fromLatin1(rig)});
    QVERIFY(simulator.ready());
    const RigctlRun run = runRigctl(simulator.device(), commands, rig);
    QCOMPARE(run.exitCode, 0);

    QFile log(logPath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> logged = log.readAll().split('\n');
    QCOMPARE(logged.value(0), QByteArray("earlier line")); // appended, not replaced
    QCOMPARE(logged.value(1), firstLine);
    qsizetype from = 0;
    for (const QByteArray& line : lines) {
        from = logged.indexOf(line, from);
        QVERIFY2(from > 0, line.constData());
    }
}

void TestRigsimHamlib::faultModes_data()
{
    QTest::addColumn<QByteArray>("rig");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("onLine");
    QTest::addColumn<QByteArray>("offLine");

    const QByteArray ts2000 = "ts2000";
    QTest::newRow("silent at start") << ts2000 << QStringList{"--silent"} << QByteArray() << QByteArray("silent off");
    QTest::newRow("silent at run time") << ts2000 << QStringList{} << QByteArray("silent on")
                                        << QByteArray("silent off");
    QTest::newRow("garbage at start") << ts2000 << QStringList{"--garbage"} << QByteArray()
                                      << QByteArray("garbage off");
    QTest::newRow("garbage at run time") << ts2000 << QStringList{} << QByteArray("garbage on")
                                         << QByteArray("garbage off");
    // Hamlib takes half a minute to give up on a silent IC-7300 or FT-991A; noise is quicker.
    QTest::newRow("IC-7300 garbage") << QByteArray("ic7300") << QStringList{} << QByteArray("garbage on")
                                     << QByteArray("garbage off");
    QTest::newRow("FT-991A garbage") << QByteArray("ft991a") << QStringList{} << QByteArray("garbage on")
                                     << QByteArray("garbage off");
}

void TestRigsimHamlib::faultModes()
{
    QFETCH(QByteArray, rig);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, onLine);
    QFETCH(QByteArray, offLine);

    RigStation simulator(QStringLiteral(KESTRUNE_RIGSIM_PATH), QString(),
                         QStringList(arguments) << QStringLiteral("--rig") << QString::fromLatin1(rig));
    QVERIFY(simulator.ready());
    if (!onLine.isEmpty())
        QVERIFY(simulator.controlOk(onLine));

    // rigctl fails to open the TS-2000; it opens the others and says the reading failed.
    const RigctlRun failed = runRigctl(simulator.device(), {"f"}, rig);
    if (rig == "ts2000")
        QVERIFY(failed.exitCode != 0);
    else
        QVERIFY(failed.lines.contains("Protocol error"));
    QVERIFY(!failed.lines.contains("14074000"));

    // The rig recovers as soon as the fault ends.
    QVERIFY(simulator.controlOk(offLine));
    const RigctlRun recovered = runRigctl(simulator.device(), {"f"}, rig);
    QCOMPARE(recovered.exitCode, 0);
    QCOMPARE(recovered.lines, QList<QByteArray>{"14074000"});
}

QTEST_GUILESS_MAIN(TestRigsimHamlib)
#include "tst_rigsim_hamlib.moc"
