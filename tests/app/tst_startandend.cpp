// The built kestrune from outside, at its start and its end under faults: a signal while a
// start-up box is open, and a settings file that cannot be written at an end asked for by a
// signal. Neither may leave the program hanging on a box nobody will close.
#include "support/RigStation.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

constexpr int kTimeoutMs = 20000;

// The program copied into a folder of its own, started offscreen with its own configuration
// folder; its standard error stream is collected.
class Panel {
public:
    explicit Panel(const QString& folder) : m_folder(folder)
    {
        QDir().mkpath(QDir(folder).filePath("program"));
        QFile::copy(KESTRUNE_PATH, program());
    }
    QString program() const { return QDir(m_folder).filePath("program/kestrune"); }
    QString settings() const { return QDir(m_folder).filePath("program/RedIzerozi.ini"); }
    QString rigServerSettings() const { return QDir(m_folder).filePath("config/kestrune/rigserver.ini"); }
    QString runtimeFolder() const
    {
        const QString folder = QDir(m_folder).filePath("runtime");
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return folder;
    }
    // The pid files of the rigctld processes the panel started.
    QStringList pidFiles() const
    {
        return QDir(runtimeFolder()).entryList({QStringLiteral("kestrune-rigctld-*.pid")}, QDir::Files);
    }
    void setEnvironment(const QString& name, const QString& value) { m_extraEnvironment.insert(name, value); }
    void removeEnvironment(const QString& name) { m_removedEnvironment << name; }

    bool start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", QDir(m_folder).filePath("config"));
        environment.insert("XDG_RUNTIME_DIR", runtimeFolder());
        for (const QString& name : m_removedEnvironment)
            environment.remove(name);
        for (auto [name, value] : m_extraEnvironment.asKeyValueRange())
            environment.insert(name, value);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_folder);
        process.start(program(), {});
        return process.waitForStarted(5000);
    }
    QByteArray standardError()
    {
        m_error += process.readAllStandardError();
        return m_error;
    }
    bool signal(int signalNumber) { return ::kill(pid_t(process.processId()), signalNumber) == 0; }
    ~Panel()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(2000);
        }
    }

    QProcess process;

private:
    QString m_folder;
    QByteArray m_error;
    QHash<QString, QString> m_extraEnvironment;
    QStringList m_removedEnvironment;
};

} // namespace

class TestStartAndEnd : public QObject {
    Q_OBJECT
private slots:
    void signalDuringTheStartUpBoxEndsTheProgram_data();
    void signalDuringTheStartUpBoxEndsTheProgram();
    void refusedSaveAtASignalGoesToStandardError();
    void signalToEndSavesTheSettingsAndEndsTheRigLink_data();
    void signalToEndSavesTheSettingsAndEndsTheRigLink();
    void noDisplayIsSaidAndEndsWithStatusOne_data();
    void noDisplayIsSaidAndEndsWithStatusOne();
};

void TestStartAndEnd::signalDuringTheStartUpBoxEndsTheProgram_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("session end (SIGTERM)") << int(SIGTERM);
    QTest::newRow("Ctrl+C (SIGINT)") << int(SIGINT);
}

void TestStartAndEnd::signalDuringTheStartUpBoxEndsTheProgram()
{
    QFETCH(int, signalNumber);
    QTemporaryDir dir;
    Panel panel(dir.path());
    const QByteArray original = "[PowerButtons]\r\nPButton1=5\r\nPButton2=abc\r\n[Position]\r\nLeft=1\r\nTop=2\r\n";
    QVERIFY(writeFile(panel.settings(), original));
    QVERIFY(panel.start());

    // The box that tells the power value is no integer.
    QTRY_VERIFY_WITH_TIMEOUT(panel.standardError().contains("'abc' is not a valid integer value."), kTimeoutMs);
    QVERIFY(panel.signal(signalNumber));
    QVERIFY2(panel.process.waitForFinished(kTimeoutMs), "the program is still running");
    QCOMPARE(panel.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(panel.process.exitCode(), 0);
    // The file that failed to load is left as it was.
    QCOMPARE(readFile(panel.settings()), original);
}

void TestStartAndEnd::refusedSaveAtASignalGoesToStandardError()
{
    if (QStandardPaths::findExecutable("rigctld").isEmpty())
        QSKIP("rigctld is not installed");
    QTemporaryDir dir;
    RigStation station(KESTRUNE_RIGSIM_PATH, dir.filePath("rig.log"));
    QVERIFY(station.ready());
    QVERIFY(station.startRigctld(2014, 200));
    Panel panel(dir.path());
    QVERIFY(writeFile(panel.rigServerSettings(),
                      QStringLiteral("[rigctld]\nhost=127.0.0.1\nport=%1\nstart=false\n[poll]\nintervalMs=200\n")
                          .arg(station.port)
                          .toLatin1()));
    QVERIFY(panel.start());
    QTRY_VERIFY_WITH_TIMEOUT(station.log().contains("EX048;\n"), kTimeoutMs);

    // The settings cannot be written back: something else stands where the file goes.
    QVERIFY(QDir().mkpath(panel.settings()));
    QVERIFY(panel.signal(SIGTERM));
    QVERIFY2(panel.process.waitForFinished(kTimeoutMs), "the program is still running");
    QCOMPARE(panel.process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(panel.standardError().contains("Unable to write to "), panel.standardError().constData());
    // The settings were not written: the program does not end as if all went well.
    QCOMPARE(panel.process.exitCode(), 1);
}

void TestStartAndEnd::signalToEndSavesTheSettingsAndEndsTheRigLink_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("session end (SIGTERM)") << int(SIGTERM);
    QTest::newRow("closed terminal (SIGHUP)") << int(SIGHUP);
}

// The default settings: no settings file, the panel's own rigctld on the simulated rig.
void TestStartAndEnd::signalToEndSavesTheSettingsAndEndsTheRigLink()
{
    QFETCH(int, signalNumber);
    const bool hasRigctld = !QStandardPaths::findExecutable("rigctld").isEmpty();
    QTemporaryDir dir;
    Panel panel(dir.path());
    QVERIFY(writeFile(panel.settings(), "[Position]\nLeft=123\nTop=45\nOnTop=1\n"));
    // Leave the simulator beside the program, where the panel looks for it first.
    QVERIFY(QFile::copy(KESTRUNE_RIGSIM_PATH, QFileInfo(panel.program()).dir().filePath("kestrune-rigsim")));
    QVERIFY(panel.start());
    if (hasRigctld)
        QTRY_VERIFY_WITH_TIMEOUT(!panel.pidFiles().isEmpty(), kTimeoutMs);
    else
        QTest::qWait(500); // nothing to wait for: the panel runs offline at once

    QVERIFY(panel.signal(signalNumber));
    QVERIFY2(panel.process.waitForFinished(kTimeoutMs), "the program is still running");
    QCOMPARE(panel.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(panel.process.exitCode(), 0);
    const QByteArray saved = readFile(panel.settings());
    QVERIFY2(saved.contains("[PowerCMD]") && saved.contains("PButton7=100"), saved.constData());
    QVERIFY2(saved.contains("Left=123") && saved.contains("Top=45") && saved.contains("OnTop=1"), saved.constData());
    QCOMPARE(panel.pidFiles(), QStringList());
}

void TestStartAndEnd::noDisplayIsSaidAndEndsWithStatusOne_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QByteArray>("said");
    QTest::newRow("none at all") << QString() << QByteArray("there is no display to show the panel on");
    // A display that is set but cannot be reached (no X server listens on it).
    QTest::newRow("unreachable") << QStringLiteral(":87")
                                 << QByteArray("the display could not be opened (DISPLAY=:87)");
}

void TestStartAndEnd::noDisplayIsSaidAndEndsWithStatusOne()
{
    QFETCH(QString, display);
    QFETCH(QByteArray, said);
    if (!display.isEmpty() && QFileInfo::exists("/tmp/.X11-unix/X87"))
        QSKIP("an X server runs on display :87");
    QTemporaryDir dir;
    Panel panel(dir.path());
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY", "XDG_SESSION_TYPE"})
        panel.removeEnvironment(QString::fromLatin1(name));
    if (!display.isEmpty())
        panel.setEnvironment("DISPLAY", display);
    QVERIFY(panel.start());
    QVERIFY2(panel.process.waitForFinished(kTimeoutMs), "the program is still running");
    QCOMPARE(panel.process.exitStatus(), QProcess::NormalExit); // not aborted
    QCOMPARE(panel.process.exitCode(), 1);
    QVERIFY2(panel.standardError().contains("kestrune: " + said), panel.standardError().constData());
    QVERIFY(!QFileInfo::exists(panel.settings())); // nothing was loaded, nothing is written
}

QTEST_GUILESS_MAIN(TestStartAndEnd)
#include "tst_startandend.moc"
