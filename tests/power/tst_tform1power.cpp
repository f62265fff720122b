/*
 * Tests how the main window handles transmit power: the query it sends through the fake server,
 * the set command a preset button sends, how it reads replies, and how it draws the power bar and
 * button captions. Most tests call startWithPower first. It creates the window, lets 300 ms of
 * fake time pass so the first query has been sent, optionally feeds a reply, and then clears the
 * recorded calls and message boxes so each test sees only its own effects. The DelayedAskTxPWR
 * timer's interval is used throughout as the sign of what comes next: 0 when idle, 200 after a set
 * command, 300 after a reply that answered nothing.
 */
#include "fakes/FormFixture.h"
#include "platform/KestruneError.h"
#include "platform/Timer.h"
#include "power/PowerController.h"
#include "riglink/RigError.h"
#include "settings/RigSettings.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

// The query as the fake server records it: the command's bytes in hex, then the expected reply
// length, then the terminator's bytes; test rows build other calls in the same shape.
const char* const kQueryCall = "SendRigCommand 45 58 30 34 38 3B | 9 | 3B";
const ByteArrayVariant kQuery = ByteArrayVariant::fromBytes("EX048;");

// A window past its first query (DelayedAskTxPWR idle) whose rig reported `power`, with the
// record and the boxes cleared.
void startWithPower(FormFixture& f, const QByteArray& power)
{
    f.create();
    f.clock.advance(300);
    // A null power skips the reply, leaving the window with no power reported; an empty but
    // non-null array would still send a reply.
    if (!power.isNull())
        f.server->raiseCustomReply(1, kQuery, ByteArrayVariant::fromBytes("EX048" + power + ";"));
    QCOMPARE(f.form->power().GetCurrentPwr(), power.isNull() ? QByteArray() : power);
    // Interval 0 means the short timer is idle, so later polling is left to the 2 s tick.
    QCOMPARE(timer(*f.form, "DelayedAskTxPWR")->interval(), 0);
    // Clearing here keeps the first query and any earlier box out of what each test checks.
    f.server->clearCalls();
    f.boxes.clear();
}

QPushButton* powerButton(TForm1& form, int index)
{
    // Buttons are found by object name, Button1 to Button11.
    return form.findChild<QPushButton*>(QStringLiteral("Button%1").arg(index));
}

void setPresets(TRigSettings& settings, const QList<QByteArray>& values)
{
    // Fills slots 1 to 7 and leaves slot 0 alone; value() gives an empty array for any missing
    // entry.
    for (int i = 0; i < 7; ++i)
        settings.PwrButtons[i + 1] = values.value(i);
}

} // namespace

class TestTForm1Power : public QObject {
    Q_OBJECT
private slots:
    void query_data();
    void query();
    void queryFailureWaitsForTheNextTick();
    void setCommand_data();
    void setCommand();
    void setFailureArmsNoReadBack();
    void reply_data();
    void reply();
    void sameValueAgainChangesNothing();
    void badValueIsReportedOnce();
    void barShowsPositionsPastTheTopAsFull_data();
    void barShowsPositionsPastTheTopAsFull();
    void barFailures();
    void buttonCaptions();
};

void TestTForm1Power::query_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("terminator");
    QTest::addColumn<int>("replyLength");
    QTest::addColumn<QString>("call");

    QTest::newRow("defaults") << QByteArray("EX048") << QByteArray(";") << 9 << QString(kQueryCall);
    // An empty terminator adds nothing to the command, and the call ends with an empty byte list.
    QTest::newRow("empty terminator: end array of no elements")
        << QByteArray("EX048") << QByteArray() << 9 << QString("SendRigCommand 45 58 30 34 38 | 9 | ");
    // Settings are changed after the window is created, yet the query at 300 ms uses them, so they
    // are read when the query is sent.
    QTest::newRow("settings changed since start")
        << QByteArray("PC") << QByteArray("\r\n") << 6 << QString("SendRigCommand 50 43 0D 0A | 6 | 0D 0A");
}

void TestTForm1Power::query()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, terminator);
    QFETCH(int, replyLength);
    QFETCH(QString, call);

    FormFixture f;
    TForm1& form = f.create();
    f.RigSettings.GetHeader = header;
    f.RigSettings.Terminator = terminator;
    f.RigSettings.StrLen = replyLength;
    f.server->clearCalls();

    // The first query is due 300 ms after creation; the polling tests show the same 300.
    f.clock.advance(300);
    // FirstRig precedes every command sent to the rig, here and in setCommand.
    QCOMPARE(f.server->calls(), (QStringList{"FirstRig", call}));
    QCOMPARE(timer(form, "DelayedAskTxPWR")->interval(), 0);
    QVERIFY(f.boxes.texts().isEmpty());
}

void TestTForm1Power::queryFailureWaitsForTheNextTick()
{
    FormFixture f;
    TForm1& form = f.create();
    f.server->failCall("FirstRig", "Rig 1 is not responding");
    // The RigError thrown by the fake for FirstRig reaches the caller of OnStartDelayedAskTxPWR.
    QVERIFY_THROWS_EXCEPTION(RigError, form.power().OnStartDelayedAskTxPWR());
    // Idle: the 2 s tick tries again, not this timer's short delay.
    QCOMPARE(timer(form, "DelayedAskTxPWR")->interval(), 0);
}

void TestTForm1Power::setCommand_data()
{
    QTest::addColumn<QByteArray>("currentPwr");
    QTest::addColumn<int>("button");
    QTest::addColumn<QByteArray>("preset");
    QTest::addColumn<QStringList>("calls");

    // Builds the expected pair of calls; the reply length 9 and terminator 3B are the same as the
    // query's.
    auto sent = [](const char* hex) {
        return QStringList{"FirstRig", QStringLiteral("SendRigCommand %1 | 9 | 3B").arg(hex)};
    };
    // Each row puts the preset into the clicked button's own slot, so the sent value comes from
    // that slot.
    QTest::newRow("50 W while 100") << QByteArray("100") << 5 << QByteArray("50") << sent("45 58 30 34 38 30 35 30 3B");
    QTest::newRow("5 W while 100") << QByteArray("100") << 1 << QByteArray("5") << sent("45 58 30 34 38 30 30 35 3B");
    QTest::newRow("100 W while 50") << QByteArray("50") << 7 << QByteArray("100") << sent("45 58 30 34 38 31 30 30 3B");
    QTest::newRow("100 W while 7") << QByteArray("7") << 2 << QByteArray("100") << sent("45 58 30 34 38 31 30 30 3B");
    // With no power reported, a click sends nothing at all.
    QTest::newRow("nothing while the rig reported no power") << QByteArray() << 3 << QByteArray("20") << QStringList();
}

void TestTForm1Power::setCommand()
{
    QFETCH(QByteArray, currentPwr);
    QFETCH(int, button);
    QFETCH(QByteArray, preset);
    QFETCH(QStringList, calls);

    FormFixture f;
    startWithPower(f, currentPwr);
    f.RigSettings.PwrButtons[button] = preset;

    powerButton(*f.form, button)->click();
    QCOMPARE(f.server->calls(), calls);
    // Interval 200 means a read-back query is armed after a set command is sent; with nothing sent
    // it stays idle.
    QCOMPARE(timer(*f.form, "DelayedAskTxPWR")->interval(), calls.isEmpty() ? 0 : 200);
    QCOMPARE(f.form->power().GetCurrentPwr(), currentPwr); // a set command never changes it
    QVERIFY(f.boxes.texts().isEmpty());
}

void TestTForm1Power::setFailureArmsNoReadBack()
{
    FormFixture f;
    startWithPower(f, "100");
    f.server->failCall("SendRigCommand", "Rig 1 is not responding");

    button(*f.form, "Button4")->click();
    // The error text is shown in a box with a full stop appended.
    QCOMPARE(f.boxes.texts(), QStringList{"Rig 1 is not responding."});
    // No read-back is armed when the set command failed.
    QCOMPARE(timer(*f.form, "DelayedAskTxPWR")->interval(), 0);
}

void TestTForm1Power::reply_data()
{
    QTest::addColumn<int>("rig");
    QTest::addColumn<ByteArrayVariant>("command");
    QTest::addColumn<ByteArrayVariant>("reply");
    QTest::addColumn<QByteArray>("terminator");
    // The power, delay, tooltip and bar columns describe the state after the reply; the initial
    // state comes from startWithPower.
    QTest::addColumn<QByteArray>("power"); // CurrentPwr afterwards
    QTest::addColumn<int>("delay");        // DelayedAskTxPWR afterwards
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("bar");
    QTest::addColumn<QStringList>("boxes");

    // Before each row: presets at their defaults (all "100"), the rig reported "100".
    auto bytes = [](const QByteArray& text) { return ByteArrayVariant::fromBytes(text); };
    const QByteArray end = ";";
    // 050 W moves the bar from 1400 to 700, and the tooltip shows the reply's digits followed by "
    // W".
    QTest::newRow("new value") << 1 << kQuery << bytes("EX048050;") << end << QByteArray("050") << 0 << "050 W" << 700
                               << QStringList();
    QTest::newRow("no terminator in the reply")
        << 1 << kQuery << bytes("EX048060") << end << QByteArray("060") << 0 << "060 W" << 840 << QStringList();
    // "0100" differs from "100" as bytes, so it is taken as a new value even though the bar stays
    // at 1400.
    QTest::newRow("leading zeros make a new value")
        << 1 << kQuery << bytes("EX0480100;") << end << QByteArray("0100") << 0 << "0100 W" << 1400 << QStringList();
    // A reply that does not answer the query keeps the old power and arms the 300 ms retry.
    QTest::newRow("rig refuses") << 1 << kQuery << bytes("?;") << end << QByteArray("100") << 300 << "100 W" << 1400
                                 << QStringList();
    QTest::newRow("empty reply") << 1 << kQuery << bytes("") << end << QByteArray("100") << 300 << "100 W" << 1400
                                 << QStringList();
    QTest::newRow("reply is no array") << 1 << kQuery << ByteArrayVariant() << end << QByteArray("100") << 300
                                       << "100 W" << 1400 << QStringList();
    // An array whose lower bound is 1 is rejected like a reply that does not answer.
    QTest::newRow("reply with lower bound 1") << 1 << kQuery << ByteArrayVariant::withShape(1, 1, "EX048050;") << end
                                              << QByteArray("100") << 300 << "100 W" << 1400 << QStringList();
    QTest::newRow("command is no array") << 1 << ByteArrayVariant() << bytes("EX048050;") << end << QByteArray("100")
                                         << 300 << "100 W" << 1400 << QStringList();
    // Replies from rig 2 are ignored entirely; the timer stays idle and no retry is armed.
    QTest::newRow("rig 2 ignored") << 2 << kQuery << bytes("EX048050;") << end << QByteArray("100") << 0 << "100 W"
                                   << 1400 << QStringList();
    QTest::newRow("reply to a set command that does not echo it")
        << 1 << bytes("EX048050;") << bytes("EX048100;") << end << QByteArray("100") << 300 << "100 W" << 1400
        << QStringList();
    QTest::newRow("text before the command: no number")
        << 1 << kQuery << bytes("XXEX048050;") << end << QByteArray("XX050") << 0 << "100 W" << 1400
        << QStringList{"'XX050' is not a valid integer value."};
    QTest::newRow("doubled reply: no number")
        << 1 << kQuery << bytes("EX048050;EX048050;") << end << QByteArray("050EX048050;") << 0 << "100 W" << 1400
        << QStringList{"'050EX048050;' is not a valid integer value."};
    QTest::newRow("empty terminator: the reply's end stays in the value")
        << 1 << bytes("EX048") << bytes("EX048050;") << QByteArray() << QByteArray("050;") << 0 << "100 W" << 1400
        << QStringList{"'050;' is not a valid integer value."};
    QTest::newRow("command echoed alone: empty value")
        << 1 << kQuery << bytes("EX048;") << end << QByteArray("") << 0 << "100 W" << 1400
        << QStringList{"'' is not a valid integer value."};
}

void TestTForm1Power::reply()
{
    QFETCH(int, rig);
    QFETCH(ByteArrayVariant, command);
    QFETCH(ByteArrayVariant, reply);
    QFETCH(QByteArray, terminator);
    QFETCH(QByteArray, power);
    QFETCH(int, delay);
    QFETCH(QString, hint);
    QFETCH(int, bar);
    QFETCH(QStringList, boxes);

    FormFixture f;
    startWithPower(f, "100");
    QCOMPARE(powerBar(*f.form)->value(), 1400);
    QCOMPARE(powerBar(*f.form)->toolTip(), QString("100 W"));
    f.RigSettings.Terminator = terminator;

    // One reply event drives everything checked below; the fixture's settings hold the presets,
    // all "100" by default.
    f.server->raiseCustomReply(rig, command, reply);
    QCOMPARE(f.form->power().GetCurrentPwr(), power);
    QCOMPARE(timer(*f.form, "DelayedAskTxPWR")->interval(), delay);
    QCOMPARE(powerBar(*f.form)->toolTip(), hint);
    QCOMPARE(powerBar(*f.form)->value(), bar);
    QCOMPARE(f.boxes.texts(), boxes);
    // Replies only update state and arm timers; any new query comes from a timer.
    QVERIFY(f.server->calls().isEmpty()); // a reply never sends anything itself
}

void TestTForm1Power::sameValueAgainChangesNothing()
{
    FormFixture f;
    startWithPower(f, "050");
    // The bar is redrawn only for a new value: a changed preset shows at the next new value.
    f.RigSettings.PwrButtons[1] = "50";
    powerBar(*f.form)->setToolTip("unchanged");

    // A reply that repeats the stored "050" changes neither the bar nor the tooltip, even though a
    // preset changed.
    f.server->raiseCustomReply(1, kQuery, ByteArrayVariant::fromBytes("EX048050;"));
    QCOMPARE(powerBar(*f.form)->value(), 700);
    QCOMPARE(powerBar(*f.form)->toolTip(), QString("unchanged"));

    // "50" is a different byte string from "050", so it counts as new and the bar is redrawn with
    // the changed preset.
    f.server->raiseCustomReply(1, kQuery, ByteArrayVariant::fromBytes("EX04850;"));
    QCOMPARE(f.form->power().GetCurrentPwr(), QByteArray("50"));
    QCOMPARE(powerBar(*f.form)->value(), 1450); // 50 W on a first section 50 W wide
    QCOMPARE(powerBar(*f.form)->toolTip(), QString("50 W"));
}

void TestTForm1Power::badValueIsReportedOnce()
{
    FormFixture f;
    startWithPower(f, "100");
    const ByteArrayVariant bad = ByteArrayVariant::fromBytes("XXEX048050;");

    // The rig keeps sending the same unusable reply at every poll.
    for (int i = 0; i < 3; ++i) {
        f.server->raiseCustomReply(1, kQuery, bad);
        // Advancing 2 s between replies lets a poll run each time, yet the same bad value raises
        // no second box.
        f.clock.advance(2000);
    }
    QCOMPARE(f.boxes.texts(), QStringList{"'XX050' is not a valid integer value."});
    QCOMPARE(f.form->power().GetCurrentPwr(), QByteArray("XX050"));
    QCOMPARE(powerBar(*f.form)->value(), 1400);
    QCOMPARE(powerBar(*f.form)->toolTip(), QString("100 W"));

    // The next good reply is handled normally.
    f.server->raiseCustomReply(1, kQuery, ByteArrayVariant::fromBytes("EX048060;"));
    QCOMPARE(powerBar(*f.form)->value(), 840);
    QCOMPARE(powerBar(*f.form)->toolTip(), QString("060 W"));
    QCOMPARE(f.boxes.texts().size(), 1);
}

void TestTForm1Power::barShowsPositionsPastTheTopAsFull_data()
{
    QTest::addColumn<QList<QByteArray>>("presets");
    QTest::addColumn<QByteArray>("power");
    QTest::addColumn<int>("bar");

    const QList<QByteArray> example = {"5", "10", "20", "40", "60", "80", "100"};
    // These rows are named after the position each one works out to; 10003 exceeds 10000 and is
    // shown as 10000.
    QTest::newRow("10003 shows full") << QList<QByteArray>{"1", "2", "3", "4", "5", "6", "7"} << QByteArray("7")
                                      << 10000;
    QTest::newRow("10002 shows full") << QList<QByteArray>{"10", "20", "30", "40", "50", "60", "62"} << QByteArray("62")
                                      << 10000;
    QTest::newRow("9288 in range") << QList<QByteArray>{"10", "20", "30", "40", "50", "60", "62"} << QByteArray("61")
                                   << 9288;
    // With presets out of order the bar follows the slots as stored, not as sorted.
    QTest::newRow("unordered presets end at 3430")
        << QList<QByteArray>{"10", "5", "10", "40", "60", "80", "100"} << QByteArray("7") << 3430;
    // Power above the highest preset leaves the bar at 0, not at 10000.
    QTest::newRow("above the top preset: empty") << example << QByteArray("101") << 0;
}

void TestTForm1Power::barShowsPositionsPastTheTopAsFull()
{
    QFETCH(QList<QByteArray>, presets);
    QFETCH(QByteArray, power);
    QFETCH(int, bar);

    FormFixture f;
    TForm1& form = f.create();
    // The bar starts at 5000 so it shows whether UpdatePwrBar wrote a value.
    powerBar(form)->setValue(5000);
    setPresets(f.RigSettings, presets);
    form.power().SetCurrentPwr(power);

    form.power().UpdatePwrBar();
    QCOMPARE(powerBar(form)->value(), bar);
}

void TestTForm1Power::barFailures()
{
    FormFixture f;
    TForm1& form = f.create();
    setPresets(f.RigSettings, {"5", "10", "20", "40", "60", "80", "100"});
    powerBar(form)->setValue(5000);

    // No power reported yet: fails before the bar is touched.
    try {
        form.power().UpdatePwrBar();
        QFAIL("no error for an empty power");
    } catch (const ConversionError& error) {
        // An empty power makes UpdatePwrBar throw a ConversionError before the bar is touched.
        QCOMPARE(QByteArray(error.what()), QByteArray("'' is not a valid integer value"));
    }
    QCOMPARE(powerBar(form)->value(), 5000);

    // A bad preset fails in its own pass: the bar keeps what the passes before it wrote.
    f.RigSettings.PwrButtons[4] = "forty";
    QVERIFY_THROWS_EXCEPTION(ConversionError, form.power().SetCurrentPwr("15"));
    // 3573 is what the earlier passes wrote before the bad preset was reached.
    QCOMPARE(powerBar(form)->value(), 3573);
}

void TestTForm1Power::buttonCaptions()
{
    FormFixture f;
    TForm1& form = f.create();
    const QStringList designed = {"5W", "10W", "20W", "40W", "60W", "80W", "100W"};
    auto captions = [&form] {
        QStringList result;
        // Buttons 1 to 7 are the presets and 8 to 11 are the frequency steps.
        for (int i = 1; i <= 11; ++i)
            result.append(powerButton(form, i)->text());
        return result;
    };
    const QStringList steps = {"<< -1kHz", "< -100 Hz", "100Hz+ >", "1kHz+ >>"};

    // The window's own captions stand until the first refresh, whatever the settings hold.
    QCOMPARE(captions(), designed + steps);

    // A status change refreshes the preset captions from the settings, whose presets all default
    // to "100".
    f.server->raiseStatusChange(1);
    QCOMPARE(captions(), QStringList(7, "100W") + steps);

    setPresets(f.RigSettings, {"5", "10", "20", "40", "60", "80", "50"});
    QCOMPARE(button(form, "Button7")->text(), QString("100W")); // not before the next refresh
    // A params change also refreshes the captions, picking up the new presets.
    f.server->raiseParamsChange(1, 0);
    QCOMPARE(captions(), (QStringList{"5W", "10W", "20W", "40W", "60W", "80W", "50W"} + steps));

    // A button's value is found through its Tag, not through its name or position.
    form.power().SetCurrentPwr("100");
    f.server->clearCalls();
    // Button3's Tag is changed to 6, so its click sends the value of preset slot 6.
    button(form, "Button3")->setProperty("Tag", 6);
    button(form, "Button3")->click();
    QCOMPARE(f.server->rigCalls(), QStringList{"SendRigCommand 45 58 30 34 38 30 38 30 3B | 9 | 3B"});
}

QTEST_MAIN(TestTForm1Power)
#include "tst_tform1power.moc"
