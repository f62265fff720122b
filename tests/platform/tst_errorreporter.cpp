/*
 * Tests the error reporter through its entry points. runGuarded runs a handler, returns false when
 * it throws, writes the message as a Qt warning and leaves any box to the event loop. A local
 * recorder installed in the program state stands in for the boxes, and a message handler collects
 * the warnings. The cases cover the box text, deferred showing, silencing of repeated scheduled
 * failures, one box at a time, afterBoxes, immediate showing once the loop has ended, and sending
 * boxes to standard error.
 */
#include "platform/ErrorReporter.h"
#include "platform/KestruneError.h"
#include "platform/ProgramState.h"

#include <QCoreApplication>
#include <QTest>

#include <functional>

namespace {

struct ShownBox {
    QString caption;
    QString text;
    MessageBoxes::Icon icon;
};

// Records every box instead of showing it; whileOpen runs as if the box were on screen (a
// modal box runs the event loop meanwhile).
class RecordingBoxes : public MessageBoxes {
public:
    // open counts boxes that are currently showing, including nested ones, and maxOpen keeps the
    // peak so a test can check that two boxes are never open at once.
    void show(const QString& caption, const QString& text, Icon icon) override
    {
        shown.push_back({caption, text, icon});
        ++open;
        maxOpen = std::max(maxOpen, open);
        if (whileOpen)
            whileOpen();
        --open;
    }
    void closeOpenBox() override { ++closeRequests; }

    QList<ShownBox> shown;
    std::function<void()> whileOpen;
    int open = 0;
    int maxOpen = 0;
    int closeRequests = 0;
};

std::function<void()> failWith(const char* message)
{
    // The lambda captures the pointer, which is safe here because only string literals are passed.
    return [message] { throw KestruneError(message); };
}

void succeed() {}

// What the event loop does next: show the boxes that wait.
void runEventLoop()
{
    // Delivers queued method calls (QEvent::MetaCall), which is how the reporter's waiting boxes
    // reach the screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

QStringList g_warnings;

// Only warnings are kept; messages of any other type are dropped.
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        g_warnings.append(message);
}

} // namespace

class TestErrorReporter : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void boxText_data();
    void boxText();
    void boxIsShownAfterTheEntryPointHasReturned();
    void operatorFailureShowsEveryTime();
    void scheduledRepeatIsShownAndWrittenOnce();
    void successEndsTheSilence();
    void differentMessageShows();
    void otherEntryPointShows();
    void oneBoxAtATime();
    void plainMessageHasNoIcon();
    void afterBoxesWaitsForTheBoxesBeforeIt();
    void afterTheLoopBoxesShowAtOnce();
    void signalClosesTheBoxAndSendsTheRestToStandardError();

private:
    QList<ShownBox> shownBoxes()
    {
        runEventLoop();
        return m_boxes.shown;
    }

    RecordingBoxes m_boxes;
    QtMessageHandler m_previousHandler = nullptr;
};

void TestErrorReporter::init()
{
    resetProgramState();
    // A fresh recorder clears the boxes, whileOpen and the counters left by the previous test.
    m_boxes = RecordingBoxes();
    programState().boxes = &m_boxes;
    g_warnings.clear();
    // The previous handler is kept so that cleanup can restore it.
    m_previousHandler = qInstallMessageHandler(collectWarnings);
}

void TestErrorReporter::cleanup()
{
    qInstallMessageHandler(m_previousHandler);
    resetProgramState();
}

void TestErrorReporter::boxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    // A full stop is added only when the last character sorts after '.': "abc" gives "abc.", while
    // "a-", "abc!" or a trailing space are left as they are. "a/" and "é" gain one, and an empty
    // message stays empty.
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

void TestErrorReporter::boxIsShownAfterTheEntryPointHasReturned()
{
    // The handler may run inside a socket read: no box may open before it has returned.
    QVERIFY(!runGuarded("RigCustomReply", Trigger::Schedule, failWith("Rig is offline")));
    // While the handler returns, nothing has been shown yet; the box waits for the event loop.
    QVERIFY(m_boxes.shown.isEmpty());

    const QList<ShownBox> shown = shownBoxes();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].caption, QStringLiteral("Kestrune 1.02"));
    QCOMPARE(shown[0].text, QStringLiteral("Rig is offline."));
    QCOMPARE(shown[0].icon, MessageBoxes::Icon::Error);

    QVERIFY(runGuarded("RigCustomReply", Trigger::Schedule, succeed));
    // A later success adds no box.
    QCOMPARE(shownBoxes().size(), 1);
}

void TestErrorReporter::operatorFailureShowsEveryTime()
{
    for (int click = 0; click < 3; ++click) {
        QVERIFY(!runGuarded("Button1Click", Trigger::Operator, failWith("Rig is offline")));
        // Operator failures are never silenced: each click adds one box.
        QCOMPARE(shownBoxes().size(), click + 1);
    }
    // Two clicks before the loop came round: two boxes, one after the other.
    runGuarded("Button1Click", Trigger::Operator, failWith("Rig is offline"));
    runGuarded("Button1Click", Trigger::Operator, failWith("Rig is offline"));
    QCOMPARE(shownBoxes().size(), 5);
    // Two boxes that waited together are shown one after the other, never both at once.
    QCOMPARE(m_boxes.maxOpen, 1);
    // Each failure also goes out as a warning, prefixed with the program name: five in all.
    QCOMPARE(g_warnings, QStringList(5, "Kestrune: Rig is offline.")); // and the stream too
}

void TestErrorReporter::scheduledRepeatIsShownAndWrittenOnce()
{
    for (int tick = 0; tick < 5; ++tick) {
        QVERIFY(!runGuarded("OnStartDelayedAskTxPWR", Trigger::Schedule, failWith("Rig is offline")));
        runEventLoop();
    }
    // The same scheduled entry point failing with the same message is shown and written only once,
    // even with the event loop running between ticks.
    QCOMPARE(shownBoxes().size(), 1);
    QCOMPARE(g_warnings, QStringList{"Kestrune: Rig is offline."});
}

void TestErrorReporter::successEndsTheSilence()
{
    runGuarded("tick", Trigger::Schedule, failWith("Rig is offline"));
    runGuarded("tick", Trigger::Schedule, failWith("Rig is offline"));
    runEventLoop();
    // A success of the same entry point resets the silence, so the next failure gives a second box
    // and a second warning.
    runGuarded("tick", Trigger::Schedule, succeed);
    runGuarded("tick", Trigger::Schedule, failWith("Rig is offline"));
    QCOMPARE(shownBoxes().size(), 2);
    QCOMPARE(g_warnings.size(), 2);
}

void TestErrorReporter::differentMessageShows()
{
    runGuarded("tick", Trigger::Schedule, failWith("Rig is offline"));
    runEventLoop();
    // A new message is not silenced, and returning to the first message shows again too, so there
    // are three boxes in all.
    runGuarded("tick", Trigger::Schedule, failWith("Timeout"));
    runEventLoop();
    runGuarded("tick", Trigger::Schedule, failWith("Rig is offline"));
    const QList<ShownBox> shown = shownBoxes();
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown[1].text, QStringLiteral("Timeout."));
}

void TestErrorReporter::otherEntryPointShows()
{
    runGuarded("RigParamsChange", Trigger::Schedule, failWith("Rig is offline"));
    runEventLoop();
    runGuarded("RigStatusChange", Trigger::Schedule, failWith("Rig is offline"));
    // The silence is kept per entry point, so the same message from another entry point still
    // shows.
    QCOMPARE(shownBoxes().size(), 2);
}

void TestErrorReporter::oneBoxAtATime()
{
    int nestedRuns = 0;
    m_boxes.whileOpen = [&nestedRuns] {
        // whileOpen runs again for the third box, and the guard keeps that second run from queuing
        // more failures.
        if (nestedRuns++ > 0)
            return;
        // While the first box is open the timers and the rig go on, and so may the dialog.
        QVERIFY(!runGuarded("RigCustomReply", Trigger::Schedule, failWith("Second failure")));
        // An operator failure while a box is open waits and is shown after the first box closes.
        QVERIFY(!runGuarded("Form2.Button1Click", Trigger::Operator, failWith("Third failure")));
        // Running the loop inside the open box must not open a second box, which is what maxOpen 1
        // checks.
        runEventLoop(); // the box's own event loop
    };
    QVERIFY(!runGuarded("Button1Click", Trigger::Operator, failWith("First failure")));
    const QList<ShownBox> shown = shownBoxes();
    QCOMPARE(m_boxes.maxOpen, 1);
    // The operator's failure waits for the open box; the rig's is only written out.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].text, QStringLiteral("First failure."));
    QCOMPARE(shown[1].text, QStringLiteral("Third failure."));
    QCOMPARE(g_warnings,
             (QStringList{"Kestrune: First failure.", "Kestrune: Second failure.", "Kestrune: Third failure."}));

    // Once the boxes are closed, the rig's failures show again.
    m_boxes.whileOpen = nullptr;
    // With no box open, a scheduled failure shows again, giving three boxes.
    runGuarded("Timer1Timer", Trigger::Schedule, failWith("Fourth failure"));
    QCOMPARE(shownBoxes().size(), 3);
}

void TestErrorReporter::plainMessageHasNoIcon()
{
    showPlainMessage(QStringLiteral("rigctld is not installed"));
    const QList<ShownBox> shown = shownBoxes();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].caption, QStringLiteral("Kestrune 1.02"));
    QCOMPARE(shown[0].text, QStringLiteral("rigctld is not installed"));
    QCOMPARE(shown[0].icon, MessageBoxes::Icon::None);
}

void TestErrorReporter::afterBoxesWaitsForTheBoxesBeforeIt()
{
    int runsSeen = -1;
    showPlainMessage(QStringLiteral("first"));
    // The callback runs only after the box queued before it has been shown, so it sees one box.
    afterBoxes([this, &runsSeen] { runsSeen = int(m_boxes.shown.size()); });
    QCOMPARE(runsSeen, -1);
    runEventLoop();
    QCOMPARE(runsSeen, 1);

    bool ranAtOnce = false;
    // With no box waiting, the callback still runs on the next pass of the event loop.
    afterBoxes([&ranAtOnce] { ranAtOnce = true; });
    runEventLoop();
    QVERIFY(ranAtOnce);
}

void TestErrorReporter::afterTheLoopBoxesShowAtOnce()
{
    runGuarded("Button1Click", Trigger::Operator, failWith("Waiting"));
    // After this call, boxes are shown as soon as they are asked for, starting with the one that
    // was waiting.
    showBoxesAtOnce();
    QCOMPARE(m_boxes.shown.size(), 1); // what waited is shown now
    // The failure is shown within runGuarded itself, since no event loop will run after the
    // program's end.
    runGuarded("FormDestroy", Trigger::Operator, failWith("Unable to write to /x/RedIzerozi.ini"));
    QCOMPARE(m_boxes.shown.size(), 2); // no event loop would show it later
    QCOMPARE(m_boxes.shown[1].text, QStringLiteral("Unable to write to /x/RedIzerozi.ini."));
}

void TestErrorReporter::signalClosesTheBoxAndSendsTheRestToStandardError()
{
    m_boxes.whileOpen = [] {
        // A signal arrives while the start-up box is open, after a further box was asked for.
        runGuarded("Button1Click", Trigger::Operator, failWith("Waiting"));
        // Asks for the open box to close once, and turns the waiting operator box into a warning
        // only.
        sendBoxesToStandardError();
    };
    runGuarded("FormCreate", Trigger::Operator, failWith("'abc' is not a valid integer value"));
    runEventLoop();
    QCOMPARE(m_boxes.closeRequests, 1);
    QCOMPARE(m_boxes.shown.size(), 1);
    QCOMPARE(g_warnings, (QStringList{"Kestrune: 'abc' is not a valid integer value.", "Kestrune: Waiting."}));

    // At the end, a refused save is written out, not shown.
    m_boxes.whileOpen = nullptr;
    // Once boxes go to standard error, a later failure is only written out, so the box count stays
    // at one.
    runGuarded("FormDestroy", Trigger::Operator, failWith("Unable to write to /x/RedIzerozi.ini"));
    runEventLoop();
    QCOMPARE(m_boxes.shown.size(), 1);
    QCOMPARE(g_warnings.last(), QStringLiteral("Kestrune: Unable to write to /x/RedIzerozi.ini."));
}

QTEST_GUILESS_MAIN(TestErrorReporter)
#include "tst_errorreporter.moc"
