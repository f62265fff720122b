// The main-window fixture itself: a test that asks for a control the window lacks fails,
// naming the control, and the test program goes on instead of crashing.
#include "fakes/FormFixture.h"
#include "platform/ClickableLabel.h"
#include "platform/Timer.h"

#include <QAction>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

namespace {
// Marks the child run: when set, this is the program that missingControlFailsTheTest starts; when
// unset, it is the ordinary run.
const char* const ChildVariable = "KESTRUNE_FORMFIXTURE_CHILD";
}

class TestFormFixture : public QObject {
    Q_OBJECT
private slots:
    void missingControlFailsTheTest();
    void asksForMissingControls();
    void runsAfterwards();
};

void TestFormFixture::missingControlFailsTheTest()
{
    // In the child run this test skips itself, so the child does not start a child of its own.
    if (qEnvironmentVariableIsSet(ChildVariable))
        QSKIP("the program run by this test");
    QProcess child;
    // Merged channels bring the child's error output into the same text that the checks below
    // search.
    child.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(ChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // The child is this same program, given only these two test names, so only those two slots
    // run.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("asksForMissingControls"), QStringLiteral("runsAfterwards")});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit, output.constData());
    // QtTest exits with its count of failed tests: 1 means asksForMissingControls failed while
    // runsAfterwards still passed after it.
    QVERIFY2(child.exitCode() == 1, output.constData()); // one test failed
    QVERIFY2(output.contains("FAIL!  : TestFormFixture::asksForMissingControls() no control NoSuchLabel"),
             output.constData());
    QVERIFY2(output.contains("PASS   : TestFormFixture::runsAfterwards()"), output.constData());
}

// Fails on purpose in the program missingControlFailsTheTest runs; skipped otherwise.
void TestFormFixture::asksForMissingControls()
{
    if (!qEnvironmentVariableIsSet(ChildVariable))
        QSKIP("run by missingControlFailsTheTest");
    FormFixture f;
    TForm1& form = f.create();
    // The expected failure names NoSuchLabel, the first missing control asked for here.
    QVERIFY(label(form, "NoSuchLabel")->text().isEmpty());
    button(form, "NoSuchButton")->click();
    QCOMPARE(timer(form, "NoSuchTimer")->interval(), 0);
    menuItem(form, "NoSuchItem")->trigger();
    QCOMPARE(label(form, "Label2")->objectName(), QStringLiteral("Label2"));
}

void TestFormFixture::runsAfterwards()
{
    FormFixture f;
    TForm1& form = f.create();
    // A fresh fixture still builds a working form in the same process after the earlier failure.
    QCOMPARE(label(form, "Label2")->objectName(), QStringLiteral("Label2"));
}

QTEST_MAIN(TestFormFixture)
#include "tst_formfixture.moc"
