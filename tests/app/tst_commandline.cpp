// The command line: what --help, --version and a mistyped option answer, read by the unit
// and by the built program started with no display at all.
#include "app/CommandLine.h"
#include "app/PlatformChoice.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// QTest runs these private slots in the order declared, and it runs each slot that has a matching
// _data slot once for every row that _data slot adds.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void helpNamesTheOptionsButNotQtsOwn();
    void builtProgramAnswersWithoutADisplay_data();
    void builtProgramAnswersWithoutADisplay();
    void platformChoice_data();
    void platformChoice();
    void placeReadsBackOffNativeWayland();
};

// Each row gives the arguments after the program name, which answers() prepends. It also gives the
// expected exit code, a prefix of stdout and the exact stderr.
void TestCommandLine::answers_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The row's -1 matches an Outcome whose exitCode is empty, because answers() compares
    // value_or(-1). Such rows expect parse to let the program go on running.
    QTest::addColumn<int>("exitCode"); // -1: the program runs
    // Only the start of stdout is checked, so the rest of the help text can change freely. An
    // empty value here demands no stdout at all, which answers() enforces with its isEmpty
    // comparison.
    QTest::addColumn<QString>("out");  // what stdout starts with
    QTest::addColumn<QString>("err");

    // Every refused input expects exit code 2 and its own error line, followed by this same hint.
    const QString tryHelp = QStringLiteral("Try 'kestrune --help' for more information.\n");
    QTest::newRow("nothing") << QStringList() << -1 << QString() << QString();
    QTest::newRow("--help") << QStringList{"--help"} << 0 << QStringLiteral("Usage: kestrune [options]\n") << QString();
    QTest::newRow("-h") << QStringList{"-h"} << 0 << QStringLiteral("Usage: kestrune [options]\n") << QString();
    QTest::newRow("--version") << QStringList{"--version"} << 0 << QStringLiteral("Kestrune 1.02\n") << QString();
    QTest::newRow("-v") << QStringList{"-v"} << 0 << QStringLiteral("Kestrune 1.02\n") << QString();
    // With --version given first, the help text still comes out, so help outranks version whatever
    // their order.
    QTest::newRow("help before version") << QStringList{"--version", "--help"} << 0
                                         << QStringLiteral("Usage: kestrune [options]\n") << QString();
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << QString()
                                    << QStringLiteral("kestrune: Unknown option 'bogus'.\n") + tryHelp;
    QTest::newRow("unknown short option")
        << QStringList{"-x"} << 2 << QString() << QStringLiteral("kestrune: Unknown option 'x'.\n") + tryHelp;
    // An unknown option wins over --help, even when --help comes first. The result is exit 2 with
    // nothing on stdout.
    QTest::newRow("unknown beside help") << QStringList{"--help", "--bogus"} << 2 << QString()
                                         << QStringLiteral("kestrune: Unknown option 'bogus'.\n") + tryHelp;
    // A bare argument that is not an option is refused as well, quoted as given.
    QTest::newRow("stray argument") << QStringList{"RedIzerozi.ini"} << 2 << QString()
                                    << QStringLiteral("kestrune: unexpected argument 'RedIzerozi.ini'\n") + tryHelp;
    // Qt's own options pass through and the program runs, whether given as -platform with its
    // value, --style= or -reverse. A -platform with no value after it is refused, as the next row
    // shows.
    QTest::newRow("Qt's -platform") << QStringList{"-platform", "offscreen"} << -1 << QString() << QString();
    QTest::newRow("Qt's --style=") << QStringList{"--style=fusion", "-reverse"} << -1 << QString() << QString();
    QTest::newRow("Qt's option without its value")
        << QStringList{"-platform"} << 2 << QString()
        << QStringLiteral("kestrune: Missing value after '-platform'.\n") + tryHelp;
}

// argv[0] here is a full path, while the expected messages say the bare name. So the rows require
// messages built from the bare name, not from argv[0] as given.
void TestCommandLine::answers()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const CommandLine::Outcome outcome = CommandLine::parse(QStringList{"/usr/bin/kestrune"} + arguments);
    QCOMPARE(outcome.exitCode.value_or(-1), exitCode);
    QVERIFY2(outcome.out.startsWith(out), qPrintable(outcome.out));
    // startsWith passes for an empty prefix, so this line is what turns an empty expected stdout
    // into a demand for no output.
    QCOMPARE(outcome.out.isEmpty(), out.isEmpty());
    QCOMPARE(outcome.err, err);
}

// The help must list the short and long form of each of the program's options. It must leave out
// Qt's options and the <executable_name> placeholder.
void TestCommandLine::helpNamesTheOptionsButNotQtsOwn()
{
    const QString help = CommandLine::parse({"kestrune", "--help"}).out;
    QVERIFY2(help.contains("-h, --help") && help.contains("-v, --version"), qPrintable(help));
    QVERIFY2(!help.contains("--platform") && !help.contains("--style") && !help.contains("<executable_name>"),
             qPrintable(help));
}

// These are the answers() rows again, checked as raw bytes from the real executable's pipes.
void TestCommandLine::builtProgramAnswersWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << QByteArray("Usage: kestrune [options]\n") << QByteArray();
    QTest::newRow("--version") << QStringList{"--version"} << 0 << QByteArray("Kestrune 1.02\n") << QByteArray();
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << QByteArray()
                                    << QByteArray("kestrune: Unknown option 'bogus'.\n"
                                                  "Try 'kestrune --help' for more information.\n");
}

void TestCommandLine::builtProgramAnswersWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);

    // The program in a folder of its own, run from another one, with no display of any kind:
    // it answers, and neither folder gains a file.
    QTemporaryDir dir;
    // Keeping the program and work folders apart lets the final checks see any file written beside
    // the binary or into the working directory.
    QVERIFY(QDir(dir.path()).mkdir("program") && QDir(dir.path()).mkdir("work"));
    const QString program = dir.filePath("program/kestrune");
    // KESTRUNE_PATH names the built program. Copying it into a fresh folder keeps anything beside
    // the original binary out of the check.
    QVERIFY(QFile::copy(KESTRUNE_PATH, program));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With these three removed there is neither a display nor a chosen platform. The answers must
    // therefore come without any display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(dir.filePath("work"));
    process.start(program, arguments);
    // The 15 s bound turns a program that never exits into a failure instead of a stuck test.
    QVERIFY(process.waitForFinished(15000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    const QByteArray stdOut = process.readAllStandardOutput();
    QVERIFY2(stdOut.startsWith(out) && stdOut.isEmpty() == out.isEmpty(), stdOut.constData());
    QCOMPARE(process.readAllStandardError(), err);
    // QDir::Hidden makes dotfiles count too. The program folder must hold the binary and nothing
    // else.
    QCOMPARE(QDir(dir.filePath("program")).entryList(QDir::Files | QDir::Hidden), QStringList{"kestrune"});
    QCOMPARE(QDir(dir.filePath("work")).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(!QFileInfo::exists(dir.filePath("config")));
}

using PlatformChoice::Outcome;

void TestCommandLine::platformChoice_data()
{
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QByteArray>("qtPlatform");
    QTest::addColumn<QStringList>("arguments");
    // Outcome is kept as an int in the table and compared as an int in platformChoice().
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QByteArray>("platform");

    const QStringList none;
    // row() is shorthand for QTest::newRow. It returns the QTestData& so the << chain fills the
    // new row.
    const auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };
    row("X11 session") << QByteArray() << QByteArray(":0") << QByteArray("x11") << QByteArray() << none
                       << int(Outcome::QtDecides) << QByteArray();
    row("X11, no session type") << QByteArray() << QByteArray(":0") << QByteArray() << QByteArray() << none
                                << int(Outcome::QtDecides) << QByteArray();
    // An X display together with a sign of Wayland gives UseXwayland with the platform name "xcb".
    // The sign can be the socket or the session type "wayland". A plain X display gives QtDecides
    // with no name.
    row("Wayland with Xwayland") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("wayland") << QByteArray()
                                 << none << int(Outcome::UseXwayland) << QByteArray("xcb");
    row("Wayland socket, no session type, Xwayland")
        << QByteArray("wayland-0") << QByteArray(":1") << QByteArray() << QByteArray() << none
        << int(Outcome::UseXwayland) << QByteArray("xcb");
    row("Wayland session type, Xwayland") << QByteArray() << QByteArray(":0") << QByteArray("wayland") << QByteArray()
                                          << none << int(Outcome::UseXwayland) << QByteArray("xcb");
    // If Wayland is present but DISPLAY is not, QtDecides, so nothing is forced.
    row("Wayland without Xwayland") << QByteArray("wayland-0") << QByteArray() << QByteArray("wayland") << QByteArray()
                                    << none << int(Outcome::QtDecides) << QByteArray();
    // Any operator choice gives OperatorChose and no platform name, even with no display at all.
    // That choice can be a non-blank QT_QPA_PLATFORM, -platform or --platform.
    row("operator's QT_QPA_PLATFORM on Wayland")
        << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("wayland") << QByteArray("wayland") << none
        << int(Outcome::OperatorChose) << QByteArray();
    row("operator's -platform on Wayland")
        << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("wayland") << QByteArray()
        << QStringList{"-platform", "wayland"} << int(Outcome::OperatorChose) << QByteArray();
    row("operator's --platform") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray() << QByteArray()
                                 << QStringList{"--platform", "wayland"} << int(Outcome::OperatorChose) << QByteArray();
    row("operator's offscreen, no display") << QByteArray() << QByteArray() << QByteArray() << QByteArray("offscreen")
                                            << none << int(Outcome::OperatorChose) << QByteArray();
    // A QT_QPA_PLATFORM holding only a space counts as unset, so the Wayland-plus-X rule applies.
    row("blank QT_QPA_PLATFORM is no choice")
        << QByteArray("wayland-0") << QByteArray(":0") << QByteArray() << QByteArray(" ") << none
        << int(Outcome::UseXwayland) << QByteArray("xcb");
    row("operator's -platform, no display")
        << QByteArray() << QByteArray() << QByteArray() << QByteArray() << QStringList{"-platform", "offscreen"}
        << int(Outcome::OperatorChose) << QByteArray();
    // With no socket and no DISPLAY the result is NoDisplay, even when the session type says
    // wayland.
    row("no display at all") << QByteArray() << QByteArray() << QByteArray() << QByteArray() << none
                             << int(Outcome::NoDisplay) << QByteArray();
    row("Wayland session type but no socket, no X") << QByteArray() << QByteArray() << QByteArray("wayland")
                                                    << QByteArray() << none << int(Outcome::NoDisplay) << QByteArray();
}

void TestCommandLine::platformChoice()
{
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, sessionType);
    QFETCH(QByteArray, qtPlatform);
    QFETCH(QStringList, arguments);
    QFETCH(int, outcome);
    QFETCH(QByteArray, platform);
    // The field order is Wayland socket, X display, session type and Qt platform, matching the
    // columns.
    const PlatformChoice::DisplayEnvironment environment{waylandDisplay, display, sessionType, qtPlatform};
    const Outcome decided = PlatformChoice::decide(environment, QStringList{"kestrune"} + arguments);
    QCOMPARE(int(decided), outcome);
    // In these rows platformFor yields "xcb" only for UseXwayland and an empty name for every
    // other Outcome.
    QCOMPARE(PlatformChoice::platformFor(decided), platform);
}

// placeReadsBack holds for xcb and offscreen and fails for both Wayland plugin names checked.
void TestCommandLine::placeReadsBackOffNativeWayland()
{
    QVERIFY(PlatformChoice::placeReadsBack(QStringLiteral("xcb")));
    QVERIFY(PlatformChoice::placeReadsBack(QStringLiteral("offscreen")));
    QVERIFY(!PlatformChoice::placeReadsBack(QStringLiteral("wayland")));
    QVERIFY(!PlatformChoice::placeReadsBack(QStringLiteral("wayland-egl")));
}

// QTEST_GUILESS_MAIN builds main on QCoreApplication, so these tests need no display themselves.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
