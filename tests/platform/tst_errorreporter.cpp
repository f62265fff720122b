#include "platform/ErrorReporter.h"
#include "platform/KestruneError.h"
#include "platform/ProgramState.h"

#include <QTest>

#include <functional>
#include <stdexcept>

namespace {

struct ShownBox {
    QString caption;
    QString text;
    MessageBoxes::Icon icon;
};

// Records every box instead of showing it; whileOpen runs as if the box were on screen.
class RecordingBoxes : public MessageBoxes {
public:
    void show(const QString& caption, const QString& text, Icon icon) override
    {
        shown.push_back({caption, text, icon});
        if (whileOpen)
            whileOpen();
    }
    std::vector<ShownBox> shown;
    std::function<void()> whileOpen;
};

std::function<void()> failWith(const char* message)
{
    return [message] { throw KestruneError(message); };
}

void succeed() {}

} // namespace

class TestErrorReporter : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void boxText_data();
    void boxText();
    void failureShowsOneErrorBox();
    void repeatedFailureIsShownOnce();
    void successEndsTheSilence();
    void differentMessageShows();
    void otherEntryPointShows();
    void failureWhileBoxIsOpenShowsNoSecondBox();
    void plainMessageHasNoIcon();

private:
    RecordingBoxes m_boxes;
};

void TestErrorReporter::init()
{
    resetProgramState();
    m_boxes = RecordingBoxes();
    programState().boxes = &m_boxes;
}

void TestErrorReporter::cleanup()
{
    resetProgramState();
}

void TestErrorReporter::boxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("letter") << QStringLiteral("abc") << QStringLiteral("abc.");
    QTest::newRow("full stop") << QStringLiteral("abc.") << QStringLiteral("abc.");
    QTest::newRow("exclamation sorts before") << QStringLiteral("abc!") << QStringLiteral("abc!");
    QTest::newRow("parenthesis sorts before") << QStringLiteral("value)") << QStringLiteral("value)");
    QTest::newRow("hyphen sorts before") << QStringLiteral("a-") << QStringLiteral("a-");
    QTest::newRow("slash sorts after") << QStringLiteral("a/") << QStringLiteral("a/.");
    QTest::newRow("digit") << QStringLiteral("Error 5") << QStringLiteral("Error 5.");
    QTest::newRow("quote sorts before") << QStringLiteral("'abc'") << QStringLiteral("'abc'");
    QTest::newRow("trailing space") << QStringLiteral("abc ") << QStringLiteral("abc ");
    QTest::newRow("letter above 127") << QStringLiteral("caf\u00e9") << QStringLiteral("caf\u00e9.");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("conversion error") << QStringLiteral("'abc' is not a valid integer value")
                                      << QStringLiteral("'abc' is not a valid integer value.");
}

void TestErrorReporter::boxText()
{
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(errorBoxText(message), text);
}

void TestErrorReporter::failureShowsOneErrorBox()
{
    QVERIFY(!runGuarded("click", failWith("Rig is offline")));
    QCOMPARE(m_boxes.shown.size(), 1u);
    QCOMPARE(m_boxes.shown[0].caption, QStringLiteral("Kestrune 1.02"));
    QCOMPARE(m_boxes.shown[0].text, QStringLiteral("Rig is offline."));
    QCOMPARE(m_boxes.shown[0].icon, MessageBoxes::Icon::Error);

    QVERIFY(runGuarded("click", succeed));
    QCOMPARE(m_boxes.shown.size(), 1u);
}

void TestErrorReporter::repeatedFailureIsShownOnce()
{
    for (int tick = 0; tick < 5; ++tick)
        QVERIFY(!runGuarded("tick", failWith("Rig is offline")));
    QCOMPARE(m_boxes.shown.size(), 1u);
}

void TestErrorReporter::successEndsTheSilence()
{
    runGuarded("tick", failWith("Rig is offline"));
    runGuarded("tick", failWith("Rig is offline"));
    runGuarded("tick", succeed);
    runGuarded("tick", failWith("Rig is offline"));
    QCOMPARE(m_boxes.shown.size(), 2u);
}

void TestErrorReporter::differentMessageShows()
{
    runGuarded("tick", failWith("Rig is offline"));
    runGuarded("tick", failWith("Timeout"));
    runGuarded("tick", failWith("Rig is offline"));
    QCOMPARE(m_boxes.shown.size(), 3u);
    QCOMPARE(m_boxes.shown[1].text, QStringLiteral("Timeout."));
}

void TestErrorReporter::otherEntryPointShows()
{
    runGuarded("Button1Click", failWith("Rig is offline"));
    runGuarded("Button2Click", failWith("Rig is offline"));
    QCOMPARE(m_boxes.shown.size(), 2u);
}

void TestErrorReporter::failureWhileBoxIsOpenShowsNoSecondBox()
{
    int nestedRuns = 0;
    m_boxes.whileOpen = [&nestedRuns] {
        ++nestedRuns;
        QVERIFY(!runGuarded("server event", failWith("Second failure")));
    };
    QTest::ignoreMessage(QtWarningMsg, "Kestrune: Second failure.");
    QVERIFY(!runGuarded("click", failWith("First failure")));
    QCOMPARE(nestedRuns, 1);
    QCOMPARE(m_boxes.shown.size(), 1u);
    QCOMPARE(m_boxes.shown[0].text, QStringLiteral("First failure."));

    // Once the box is closed, boxes show again.
    m_boxes.whileOpen = nullptr;
    runGuarded("menu", failWith("Third failure"));
    QCOMPARE(m_boxes.shown.size(), 2u);
}

void TestErrorReporter::plainMessageHasNoIcon()
{
    showPlainMessage(QStringLiteral("OmniRig is not installed"));
    QCOMPARE(m_boxes.shown.size(), 1u);
    QCOMPARE(m_boxes.shown[0].caption, QStringLiteral("Kestrune 1.02"));
    QCOMPARE(m_boxes.shown[0].text, QStringLiteral("OmniRig is not installed"));
    QCOMPARE(m_boxes.shown[0].icon, MessageBoxes::Icon::None);
}

QTEST_GUILESS_MAIN(TestErrorReporter)
#include "tst_errorreporter.moc"
