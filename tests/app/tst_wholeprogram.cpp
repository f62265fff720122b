// The built kestrune, started in a folder of its own with a settings file, on the simulated
// rig behind a real rigctld, checked from outside.
#include "support/RigStation.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// The pids of the processes running this executable.
QList<qint64> processesOf(const QString& executable)
{
    QList<qint64> pids;
    const QString wanted = QFileInfo(executable).canonicalFilePath();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid && QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry)).symLinkTarget() == wanted)
            pids << pid;
    }
    return pids;
}

} // namespace

class TestWholeProgram : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("rigctld").isEmpty())
            QSKIP("rigctld is not installed");
    }

    // --trace FILE: the conversation with rigctld reaches the file while the panel runs.
    void traceOptionWritesTheConversation()
    {
        // The temporary folder holds the panel's configuration and the trace file, and it is
        // deleted when the test ends.
        QTemporaryDir dir;
        // RigStation runs the simulated rig; startRigctld then puts a real rigctld in front of it
        // on station.port, and the panel is pointed at that port.
        RigStation station(KESTRUNE_RIGSIM_PATH);
        QVERIFY(station.ready());
        QVERIFY(station.startRigctld(2014, 200));
        // With start=false the panel connects to the rigctld that is already running and starts
        // none of its own; intervalMs=200 makes it poll quickly enough for the timeouts below.
        QVERIFY(writeFile(dir.filePath("config/kestrune/rigserver.ini"),
                          QStringLiteral("[rigctld]\nhost=127.0.0.1\nport=%1\nstart=false\n[poll]\nintervalMs=200\n")
                              .arg(station.port)
                              .toLatin1()));
        QProcess panel;
        // Offscreen lets the panel run without a display. XDG_CONFIG_HOME sends its configuration
        // lookup into the temporary folder, where rigserver.ini was written under kestrune/, so
        // the user's own settings are never touched.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        environment.insert("XDG_RUNTIME_DIR", dir.path());
        panel.setProcessEnvironment(environment);
        panel.setWorkingDirectory(dir.path());
        // The panel's stderr goes to the test log, so its complaints are visible when a check
        // fails.
        panel.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString trace = dir.filePath("trace.txt");
        panel.start(KESTRUNE_PATH, {"--trace", trace});
        QVERIFY(panel.waitForStarted(5000));
        // The power query of the default settings ("EX048;"), sent as rig bytes, and its reply.
        QTRY_VERIFY_WITH_TIMEOUT(readFile(trace).contains("> +W \\0x45\\0x58\\0x30\\0x34\\0x38\\0x3B"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(readFile(trace).contains("EX048050;"), 20000);
        // "RPRT 0" is rigctld's success report; the test expects it in the trace as a received
        // line.
        QVERIFY(readFile(trace).contains(" < RPRT 0\n"));
        // The signal is sent with kill() so the test chooses exactly which signal arrives; exit
        // code 0 shows the panel treated it as a normal end.
        QCOMPARE(::kill(pid_t(panel.processId()), SIGTERM), 0);
        QVERIFY(panel.waitForFinished(15000));
        QCOMPARE(panel.exitCode(), 0);
    }

    // Both signals must lead to the same orderly end, with the settings file written.
    void runsOnTheRigAndWritesItsSettingsAtTheEnd_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("session end (SIGTERM)") << int(SIGTERM);
        QTest::newRow("Ctrl+C (SIGINT)") << int(SIGINT);
    }

    void runsOnTheRigAndWritesItsSettingsAtTheEnd()
    {
        QFETCH(int, signalNumber);
        QTemporaryDir dir;
        // With a log path, the simulator records the commands it receives, and station.log() reads
        // them back.
        RigStation station(KESTRUNE_RIGSIM_PATH, dir.filePath("rig.log"));
        QVERIFY(station.ready());
        QVERIFY(station.startRigctld(2014, 200));

        // The program's folder holds the program and its settings; it runs in another folder.
        const QString program = dir.filePath("program/kestrune");
        QVERIFY(QDir().mkpath(dir.filePath("program")));
        QVERIFY(QDir().mkpath(dir.filePath("work")));
        QVERIFY(QFile::copy(KESTRUNE_PATH, program));
        const QString settings = dir.filePath("program/RedIzerozi.ini");
        // CRLF line ends, a leading comment and the "$0A" value are all checked again after the
        // panel rewrites the file, so each must survive byte for byte.
        QVERIFY(writeFile(settings, "; the operator's own note\r\n[PowerButtons]\r\nPButton1=5\r\nPButton2=$0A\r\n"
                                    "[Position]\r\nLeft=40\r\nTop=50\r\n"));
        // The rig link's own settings point at the rigctld that is already running.
        QVERIFY(writeFile(dir.filePath("config/kestrune/rigserver.ini"),
                          QStringLiteral("[rigctld]\nhost=127.0.0.1\nport=%1\nstart=false\n[poll]\nintervalMs=200\n")
                              .arg(station.port)
                              .toLatin1()));

        QProcess panel;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        environment.insert("XDG_RUNTIME_DIR", dir.path());
        panel.setProcessEnvironment(environment);
        panel.setWorkingDirectory(dir.filePath("work"));
        panel.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        panel.start(program, {});
        QVERIFY(panel.waitForStarted(5000));

        // The rig is polled, and the power query of the default settings reaches it.
        QTRY_VERIFY_WITH_TIMEOUT(station.log().contains("EX048;\n"), 20000);
        QVERIFY(station.log().contains("FA;\n"));
        // The working folder stays empty while the panel runs: no settings or other files are
        // created there.
        QVERIFY(QDir(dir.filePath("work")).isEmpty()); // nothing in the working folder
        QVERIFY(!QFile::exists(dir.filePath("work/RedIzerozi.ini")));

        // The signal comes from the data row: SIGTERM or SIGINT.
        QCOMPARE(::kill(pid_t(panel.processId()), signalNumber), 0);
        QVERIFY(panel.waitForFinished(15000));
        // NormalExit with code 0 means the signal was caught and handled; a signal left to its
        // default action would end the process as a crash.
        QCOMPARE(panel.exitStatus(), QProcess::NormalExit);
        QCOMPARE(panel.exitCode(), 0);

        // The rewritten file keeps the note first and the operator's values, and adds the missing
        // keys. The note has no '=', so fifteen '=' signs mean fifteen key lines: the five written
        // before plus the ones the panel added.
        const QByteArray written = readFile(settings);
        QVERIFY2(written.startsWith("; the operator's own note\r\n"), written.constData());
        for (const char* line : {"PButton1=5\r\n", "PButton2=$0A\r\n", "PButton7=100\r\n", "Left=40\r\n", "Top=50\r\n",
                                 "OnTop=0\r\n", "SetHeader=EX048\r\n", "Inverted=1\r\n"})
            QVERIFY2(written.contains(line), line);
        QCOMPARE(written.count('='), 15);
        QVERIFY(QDir(dir.filePath("work")).isEmpty());
        // The rigctld the panel found running is left alone.
        QVERIFY(station.rigctldRunning());
    }

    // With nothing configured but the port, the panel starts rigctld on the simulated rig
    // itself, and stops it at the end.
    void startsAndStopsItsOwnRigctld()
    {
        QTemporaryDir dir;
        // The configuration gives only a port, with no host and no start=false, so the panel has
        // to start rigctld itself on that port.
        const int port = freeLoopbackPort();
        QVERIFY(writeFile(dir.filePath("config/kestrune/rigserver.ini"),
                          QStringLiteral("[rigctld]\nport=%1\n").arg(port).toLatin1()));
        const QString program = dir.filePath("kestrune");
        QVERIFY(QFile::copy(KESTRUNE_PATH, program));
        // The simulator is found beside the program.
        QVERIFY(QFile::copy(KESTRUNE_RIGSIM_PATH, dir.filePath("kestrune-rigsim")));

        QProcess panel;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        environment.insert("XDG_RUNTIME_DIR", dir.path());
        panel.setProcessEnvironment(environment);
        panel.setWorkingDirectory(dir.path());
        panel.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        panel.start(program, {});
        QVERIFY(panel.waitForStarted(5000));

        // A listening port shows that the panel's own rigctld has come up.
        QTRY_VERIFY_WITH_TIMEOUT(loopbackPortListens(port), 20000);
        QCOMPARE(::kill(pid_t(panel.processId()), SIGTERM), 0);
        QVERIFY(panel.waitForFinished(15000));
        QCOMPARE(panel.exitCode(), 0);
        // The port closes after the panel exits, so the rigctld it started was stopped too.
        QTRY_VERIFY_WITH_TIMEOUT(!loopbackPortListens(port), 5000);
        // Without a settings file beforehand, the panel creates one beside the program, with the
        // same fifteen keys as a rewritten one.
        QCOMPARE(readFile(dir.filePath("RedIzerozi.ini")).count('='), 15);
    }

    void startsTheSimulatedRigOfTheModel_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QByteArray>("rig");
        // Each model number is paired with the --rig name the panel must pass to the simulator for
        // that model.
        QTest::newRow("TS-2000") << 2014 << QByteArray("ts2000");
        QTest::newRow("IC-7300") << 3073 << QByteArray("ic7300");
        QTest::newRow("FT-991") << 1035 << QByteArray("ft991a");
    }

    // With the default settings and only the model chosen, the panel starts the simulated rig
    // speaking that model's dialect and its own rigctld on it, which reads the rig.
    void startsTheSimulatedRigOfTheModel()
    {
        QFETCH(int, model);
        QFETCH(QByteArray, rig);
        QTemporaryDir dir;
        const int port = freeLoopbackPort();
        QVERIFY(writeFile(dir.filePath("config/kestrune/rigserver.ini"),
                          QStringLiteral("[rig]\nmodel=%1\n[rigctld]\nport=%2\n").arg(model).arg(port).toLatin1()));
        const QString program = dir.filePath("kestrune");
        const QString rigsim = dir.filePath("kestrune-rigsim");
        QVERIFY(QFile::copy(KESTRUNE_PATH, program));
        QVERIFY(QFile::copy(KESTRUNE_RIGSIM_PATH, rigsim));

        QProcess panel;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        environment.insert("XDG_RUNTIME_DIR", dir.path());
        panel.setProcessEnvironment(environment);
        panel.setWorkingDirectory(dir.path());
        panel.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        panel.start(program, {});
        QVERIFY(panel.waitForStarted(5000));

        QTRY_VERIFY_WITH_TIMEOUT(loopbackPortListens(port), 20000);
        // processesOf compares against the copied path, so only simulators started from this
        // test's folder are counted.
        QTRY_COMPARE_WITH_TIMEOUT(processesOf(rigsim).size(), 1, 5000);
        // /proc/<pid>/cmdline separates arguments with NUL bytes, so "--rig\0<name>" proves that
        // the name is the argument right after --rig.
        const QByteArray arguments = readFile(QStringLiteral("/proc/%1/cmdline").arg(processesOf(rigsim).first()));
        QVERIFY2(arguments.contains(QByteArray("--rig") + '\0' + rig), arguments.constData());
        // rigctld reads the simulated rig's frequency through the model's backend.
        QTRY_VERIFY_WITH_TIMEOUT(askRigctld(port, "f").contains("14074000"), 10000);

        QCOMPARE(::kill(pid_t(panel.processId()), SIGTERM), 0);
        QVERIFY(panel.waitForFinished(15000));
        QCOMPARE(panel.exitCode(), 0);
        // Once the panel is gone, so is the simulator it started.
        QTRY_VERIFY_WITH_TIMEOUT(processesOf(rigsim).isEmpty(), 5000);
        QCOMPARE(readFile(dir.filePath("RedIzerozi.ini")).count('='), 15);
    }

    // A panel killed outright takes its rigctld and simulated rig with it, and the next start
    // comes online on a rigctld of its own.
    void childrenDieWhenThePanelIsKilled()
    {
        QTemporaryDir dir;
        const int port = freeLoopbackPort();
        QVERIFY(writeFile(dir.filePath("config/kestrune/rigserver.ini"),
                          QStringLiteral("[rigctld]\nport=%1\n").arg(port).toLatin1()));
        const QString program = dir.filePath("kestrune");
        const QString rigsim = dir.filePath("kestrune-rigsim");
        QVERIFY(QFile::copy(KESTRUNE_PATH, program));
        QVERIFY(QFile::copy(KESTRUNE_RIGSIM_PATH, rigsim));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        environment.insert("XDG_RUNTIME_DIR", dir.path());

        // The first run leaves behind whatever a killed panel leaves. The second must still get
        // its rigctld listening on the same port and exactly one simulator.
        for (int run = 0; run < 2; ++run) {
            QProcess panel;
            panel.setProcessEnvironment(environment);
            panel.setWorkingDirectory(dir.path());
            panel.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            panel.start(program, {});
            QVERIFY(panel.waitForStarted(5000));
            QTRY_VERIFY_WITH_TIMEOUT(loopbackPortListens(port), 20000);
            QCOMPARE(processesOf(rigsim).size(), 1);

            // SIGKILL cannot be caught, so none of the panel's own shutdown code runs. The checks
            // below still expect the port closed and no simulator left.
            QCOMPARE(::kill(pid_t(panel.processId()), SIGKILL), 0);
            QVERIFY(panel.waitForFinished(5000));
            QTRY_VERIFY_WITH_TIMEOUT(!loopbackPortListens(port), 5000);
            QTRY_VERIFY_WITH_TIMEOUT(processesOf(rigsim).isEmpty(), 5000);
        }
    }
};

// The test process itself needs no GUI; the panel draws offscreen in its own process.
QTEST_GUILESS_MAIN(TestWholeProgram)
#include "tst_wholeprogram.moc"
