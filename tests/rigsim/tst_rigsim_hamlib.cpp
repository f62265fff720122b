// The simulator driven by Hamlib's own rigctl with the TS-2000 backend (model 2014), the way
// rigctld drives it behind Kestrune.

#include "support/RigStation.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const int rigctlTimeoutMs = 20000;

struct RigctlRun {
    int exitCode = -1;
    QList<QByteArray> lines;
};

RigctlRun runRigctl(const QString& device, const QStringList& commands)
{
    QProcess rigctl;
    rigctl.setProcessChannelMode(QProcess::SeparateChannels);
    rigctl.start(QStringLiteral("rigctl"), QStringList{"-m", "2014", "-r", device, "-s", "9600"} + commands);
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

QByteArray startState = "freq-a=7074000 freq-b=7076000 rx=a tx=a mode-a=2 mode-b=2 power=050";

} // namespace

class TestRigsimHamlib : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void rigctlCommands_data();
    void rigctlCommands();
    void logsEveryCommand();
    void faultModes_data();
    void faultModes();
};

void TestRigsimHamlib::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("rigctl")).isEmpty())
        QSKIP("Hamlib's rigctl is not installed");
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
    QTest::newRow("set VFO A") << Lines{} << QStringList{"F", "14075000", "f"} << Lines{"14075000"}
                               << QByteArray("freq-a=14075000 freq-b=7076000 rx=a tx=a mode-a=2 mode-b=2 power=050");
    QTest::newRow("select and set VFO B")
        << Lines{} << QStringList{"V", "VFOB", "v", "f", "F", "14080000", "f"} << Lines{"VFOB", "7076000", "14080000"}
        << QByteArray("freq-a=7074000 freq-b=14080000 rx=b tx=b mode-a=2 mode-b=2 power=050");
    QTest::newRow("back to VFO A") << Lines{"rx b", "tx b"} << QStringList{"V", "VFOA", "v", "f"}
                                   << Lines{"VFOA", "7074000"} << startState;
    QTest::newRow("split on") << Lines{} << QStringList{"S", "1", "VFOB", "s"} << Lines{"1", "VFOB"}
                              << QByteArray("freq-a=7074000 freq-b=7076000 rx=a tx=b mode-a=2 mode-b=2 power=050");
    QTest::newRow("split off") << Lines{"tx b"} << QStringList{"s", "S", "0", "VFOA", "s"}
                               << Lines{"1", "VFOB", "0", "VFOA"} << startState;
    QTest::newRow("rig changed by hand") << Lines{"freq-a 3573000", "freq-b 3575000", "rx b", "tx a"}
                                         << QStringList{"v", "f", "s"} << Lines{"VFOB", "3575000", "1", "*"}
                                         << QByteArray(
                                                "freq-a=3573000 freq-b=3575000 rx=b tx=a mode-a=2 mode-b=2 power=050");
    QTest::newRow("mode") << Lines{} << QStringList{"M", "LSB", "0", "m"} << Lines{"LSB", "*"}
                          << QByteArray("freq-a=7074000 freq-b=7076000 rx=a tx=a mode-a=1 mode-b=2 power=050");
    QTest::newRow("power query") << Lines{} << QStringList{"W", "EX048;", ";"} << Lines{"EX048050;"} << startState;
    QTest::newRow("power set") << Lines{} << QStringList{"W", "EX048075;", "0", "W", "EX048;", ";"}
                               << Lines{"", "EX048075;"}
                               << QByteArray("freq-a=7074000 freq-b=7076000 rx=a tx=a mode-a=2 mode-b=2 power=075");
    // Hamlib's TS-2000 backend reads and sets the RF power level with "PC".
    QTest::newRow("RF power level") << Lines{"power 73"} << QStringList{"l", "RFPOWER"} << Lines{"0.730000"}
                                    << QByteArray(
                                           "freq-a=7074000 freq-b=7076000 rx=a tx=a mode-a=2 mode-b=2 power=073");
    QTest::newRow("set RF power level") << Lines{} << QStringList{"L", "RFPOWER", "0.4", "l", "RFPOWER"}
                                        << Lines{"0.400000"}
                                        << QByteArray(
                                               "freq-a=7074000 freq-b=7076000 rx=a tx=a mode-a=2 mode-b=2 power=040");
    QTest::newRow("power set at start") << Lines{"power 100"} << QStringList{"W", "EX048;", ";"} << Lines{"EX048100;"}
                                        << QByteArray(
                                               "freq-a=7074000 freq-b=7076000 rx=a tx=a mode-a=2 mode-b=2 power=100");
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

void TestRigsimHamlib::logsEveryCommand()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString logPath = dir.filePath(QStringLiteral("commands.log"));
    {
        QFile earlier(logPath);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier line\n");
    }

    RigStation simulator(QStringLiteral(KESTRUNE_RIGSIM_PATH), logPath);
    QVERIFY(simulator.ready());
    const RigctlRun run = runRigctl(simulator.device(), {"F", "14075000", "W", "EX048;", ";"});
    QCOMPARE(run.exitCode, 0);

    QFile log(logPath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    QCOMPARE(lines.value(0), QByteArray("earlier line")); // appended, not replaced
    QCOMPARE(lines.value(1), QByteArray("ID;"));          // Hamlib identifies the rig first
    QVERIFY(lines.contains("FA00014075000;"));
    QVERIFY(lines.indexOf("EX048;") > lines.indexOf("FA00014075000;"));
}

void TestRigsimHamlib::faultModes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("onLine");
    QTest::addColumn<QByteArray>("offLine");

    QTest::newRow("silent at start") << QStringList{"--silent"} << QByteArray() << QByteArray("silent off");
    QTest::newRow("silent at run time") << QStringList{} << QByteArray("silent on") << QByteArray("silent off");
    QTest::newRow("garbage at start") << QStringList{"--garbage"} << QByteArray() << QByteArray("garbage off");
    QTest::newRow("garbage at run time") << QStringList{} << QByteArray("garbage on") << QByteArray("garbage off");
}

void TestRigsimHamlib::faultModes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, onLine);
    QFETCH(QByteArray, offLine);

    RigStation simulator(QStringLiteral(KESTRUNE_RIGSIM_PATH), QString(), QStringList(arguments));
    QVERIFY(simulator.ready());
    if (!onLine.isEmpty())
        QVERIFY(simulator.controlOk(onLine));

    const RigctlRun failed = runRigctl(simulator.device(), {"f"});
    QVERIFY(failed.exitCode != 0);
    QVERIFY(!failed.lines.contains("14074000"));

    // The rig recovers as soon as the fault ends.
    QVERIFY(simulator.controlOk(offLine));
    const RigctlRun recovered = runRigctl(simulator.device(), {"f"});
    QCOMPARE(recovered.exitCode, 0);
    QCOMPARE(recovered.lines, QList<QByteArray>{"14074000"});
}

QTEST_GUILESS_MAIN(TestRigsimHamlib)
#include "tst_rigsim_hamlib.moc"
