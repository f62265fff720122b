// The built kestrune as a screen reader meets it: through the real AT-SPI bus (a private
// session bus, the accessibility bus and its registry from at-spi2-core), read with pyatspi
// as Orca reads it, on an X server of its own (Xvfb) with Qt's AT-SPI bridge on. The client
// (screenreader_client.py) checks the tree's names, roles, values and actions, presses the
// VFO B caption's action and waits for the events, and asks rigctld whether the simulated rig
// changed VFO. Where the bus cannot be started the test skips, saying why; under CI it fails.
#include "support/RigStation.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kBudgetMs = 120000;
constexpr int kSkipStatus = 77;
const char* const kPython = "/usr/bin/python3"; // Debian's, which has pyatspi

bool underCi()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

// What is missing to start the bus and the panel here, or nothing.
QString missingTools()
{
    QStringList missing;
    for (const char* tool : {"Xvfb", "dbus-run-session", "rigctld", "rigctl"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            missing << QString::fromLatin1(tool);
    }
    if (!QFileInfo::exists(QString::fromLatin1(kPython)))
        missing << QString::fromLatin1(kPython);
    if (!QFileInfo::exists(QStringLiteral("/usr/libexec/at-spi-bus-launcher")))
        missing << QStringLiteral("at-spi-bus-launcher");
    return missing.join(QStringLiteral(", "));
}

} // namespace

class TestScreenReader : public QObject {
    Q_OBJECT
private slots:
    void screenReaderReadsAndDrivesThePanel();
};

void TestScreenReader::screenReaderReadsAndDrivesThePanel()
{
    const QString missing = missingTools();
    if (!missing.isEmpty()) {
        const QString why = QStringLiteral("cannot start the accessibility bus here: %1 missing (Debian packages xvfb, "
                                           "dbus-bin, at-spi2-core, python3-pyatspi, libhamlib-utils)")
                                .arg(missing);
        if (underCi())
            QFAIL(qPrintable(why));
        QSKIP(qPrintable(why));
    }

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path();
    QVERIFY(QDir().mkpath(QDir(folder).filePath("program")));
    const QString program = QDir(folder).filePath("program/kestrune");
    QVERIFY(QFile::copy(KESTRUNE_PATH, program));
    QVERIFY(QFile::copy(KESTRUNE_RIGSIM_PATH, QDir(folder).filePath("program/kestrune-rigsim")));
    const QString runtime = QDir(folder).filePath("runtime");
    QVERIFY(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const int port = freeLoopbackPort();
    QVERIFY(writeFile(QDir(folder).filePath("config/kestrune/rigserver.ini"),
                      QStringLiteral("[rigctld]\nport=%1\n").arg(port).toLatin1()));

    QProcess client;
    client.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    client.setProcessEnvironment(environment);
    client.start(QStringLiteral("dbus-run-session"),
                 {"--", QString::fromLatin1(kPython), QStringLiteral(KESTRUNE_SCREENREADER_CLIENT), "--program",
                  program, "--folder", folder, "--port", QString::number(port)});
    QVERIFY(client.waitForStarted(10000));
    const bool ended = client.waitForFinished(kBudgetMs);
    const QByteArray output = client.readAll();
    qInfo().noquote() << output;
    if (!ended) {
        client.kill();
        client.waitForFinished(5000);
        QFAIL("the screen reader's client did not end in time");
    }
    if (client.exitCode() == kSkipStatus) {
        if (underCi())
            QFAIL(output.constData());
        QSKIP(output.constData());
    }
    QVERIFY2(client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0, output.constData());
}

QTEST_GUILESS_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
