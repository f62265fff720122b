// The command line: what --help, --version and a mistyped option answer.
#include "app/CommandLine.h"

#include <QTest>

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void helpNamesTheOptionsButNotQtsOwn();
};

void TestCommandLine::answers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode"); // -1: the program runs
    QTest::addColumn<QString>("out");  // what stdout starts with
    QTest::addColumn<QString>("err");

    const QString tryHelp = QStringLiteral("Try 'kestrune --help' for more information.\n");
    QTest::newRow("nothing") << QStringList() << -1 << QString() << QString();
    QTest::newRow("--help") << QStringList{"--help"} << 0 << QStringLiteral("Usage: kestrune [options]\n") << QString();
    QTest::newRow("-h") << QStringList{"-h"} << 0 << QStringLiteral("Usage: kestrune [options]\n") << QString();
    QTest::newRow("--version") << QStringList{"--version"} << 0 << QStringLiteral("Kestrune 1.02\n") << QString();
    QTest::newRow("-v") << QStringList{"-v"} << 0 << QStringLiteral("Kestrune 1.02\n") << QString();
    QTest::newRow("help before version") << QStringList{"--version", "--help"} << 0
                                         << QStringLiteral("Usage: kestrune [options]\n") << QString();
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << QString()
                                    << QStringLiteral("kestrune: Unknown option 'bogus'.\n") + tryHelp;
    QTest::newRow("unknown short option") << QStringList{"-x"} << 2 << QString()
                                          << QStringLiteral("kestrune: Unknown option 'x'.\n") + tryHelp;
    QTest::newRow("unknown beside help") << QStringList{"--help", "--bogus"} << 2 << QString()
                                         << QStringLiteral("kestrune: Unknown option 'bogus'.\n") + tryHelp;
    QTest::newRow("stray argument") << QStringList{"RedIzerozi.ini"} << 2 << QString()
                                    << QStringLiteral("kestrune: unexpected argument 'RedIzerozi.ini'\n") + tryHelp;
    QTest::newRow("Qt's -platform") << QStringList{"-platform", "offscreen"} << -1 << QString() << QString();
    QTest::newRow("Qt's --style=") << QStringList{"--style=fusion", "-reverse"} << -1 << QString() << QString();
    QTest::newRow("Qt's option without its value")
        << QStringList{"-platform"} << 2 << QString()
        << QStringLiteral("kestrune: Missing value after '-platform'.\n") + tryHelp;
}

void TestCommandLine::answers()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const CommandLine::Outcome outcome = CommandLine::parse(QStringList{"/usr/bin/kestrune"} + arguments);
    QCOMPARE(outcome.exitCode.value_or(-1), exitCode);
    QVERIFY2(outcome.out.startsWith(out), qPrintable(outcome.out));
    QCOMPARE(outcome.out.isEmpty(), out.isEmpty());
    QCOMPARE(outcome.err, err);
}

void TestCommandLine::helpNamesTheOptionsButNotQtsOwn()
{
    const QString help = CommandLine::parse({"kestrune", "--help"}).out;
    QVERIFY2(help.contains("-h, --help") && help.contains("-v, --version"), qPrintable(help));
    QVERIFY2(!help.contains("--platform") && !help.contains("--style") && !help.contains("<executable_name>"), qPrintable(help));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
