// The panel and the settings dialog as assistive technology reads them, through Qt's
// accessibility interfaces (what the AT-SPI bridge hands on to a screen reader): names, roles,
// values and actions; the actions reaching the (fake) rig; the events a change raises and
// their limit while the VFO knob turns (in virtual time); where the keyboard focus starts;
// and the colour-blind cue as it is painted.
#include "app/TForm1.h"
#include "fakes/FormFixture.h"
#include "platform/Accessibility.h"
#include "platform/ClickableLabel.h"
#include "riglink/RigStates.h"
#include "settings/TForm2.h"
#include "support/TestFiles.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

// The events raised, as text: "NameChanged Label2 VFO A, ...", "StateChanged Label3 checked".
QStringList g_events;

// Turns each accessibility event into one line of g_events: "<type> <objectName> <text>". Only
// name changes, changes of the checked state and value changes are kept; every other event type is
// dropped. An object without an objectName still gives a line, with an empty name between two
// spaces.
void recordEvent(QAccessibleEvent* event)
{
    QObject* object = event->object();
    // An event raised for an interface rather than an object has no object to name, so it is not
    // recorded.
    if (!object)
        return;
    // The interface may be null; the recorded text is then empty rather than the call failing.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    const QString name = object->objectName();
    switch (event->type()) {
    case QAccessible::NameChanged:
        // The name is read from the interface when the handler runs, so it is the text as it
        // stands then, not a copy carried by the event.
        g_events << QStringLiteral("NameChanged %1 %2").arg(name, iface ? iface->text(QAccessible::Name) : QString());
        break;
    case QAccessible::StateChanged:
        // A state change that leaves the checked flag alone is ignored; the word recorded is the
        // state read from the interface after the change, not the state before it.
        if (static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().checked)
            g_events << QStringLiteral("StateChanged %1 %2")
                            .arg(name, iface && iface->state().checked ? "checked" : "unchecked");
        break;
    case QAccessible::ValueChanged:
        // The value comes from the event itself, so a bar reporting 50 watts records "ValueChanged
        // ProgressBar1 50".
        g_events << QStringLiteral("ValueChanged %1 %2")
                        .arg(name, static_cast<QAccessibleValueChangeEvent*>(event)->value().toString());
        break;
    default:
        break;
    }
}

// Returns the text part of every recorded event of one type for one control. For example, with
// type "NameChanged" (11 characters) and "Label2" (6), the prefix plus its two spaces is 19
// characters, so mid(19) keeps "VFO A, ...".
QStringList eventsFor(const QString& objectName, const QString& type)
{
    QStringList found;
    for (const QString& event : g_events) {
        // The trailing space keeps "Label1" from matching events of "Label10" or "Label11".
        if (event.startsWith(type + ' ' + objectName + ' '))
            found << event.mid(type.size() + objectName.size() + 2);
    }
    return found;
}

// Finds the control by objectName anywhere under the window, then returns the interface Qt builds
// for it. A missing control gives null and a warning naming it, so a mistyped name shows up in the
// log.
QAccessibleInterface* accessibleOf(const QWidget& window, const char* name)
{
    auto* widget = window.findChild<QWidget*>(QString::fromLatin1(name));
    if (!widget) {
        qWarning() << "no control" << name;
        return nullptr;
    }
    return QAccessible::queryAccessibleInterface(widget);
}

// Only sets the fake rig's values; the form sees them when a parameter change is raised
// afterwards.
void setRig(FakeRigServer* server, std::int32_t vfoAHz, std::int32_t vfoBHz, std::int32_t vfoState,
            std::int32_t splitState)
{
    server->setValue("VfoAFreq", vfoAHz);
    server->setValue("VfoBFreq", vfoBHz);
    server->setValue("VfoState", vfoState);
    server->setValue("SplitState", splitState);
}

// Split on, A receiving 14,074.00 kHz, B transmitting 1.5 kHz up.
void showSplitOnA(FormFixture& f)
{
    // A at 14,074,000 Hz and B at 14,075,500 Hz differ by 1,500 Hz, which the offset readout
    // speaks as "1.5 kilohertz up".
    setRig(f.server, 14074000, 14075500, RigState::VfoAB, RigState::SplitOn);
    f.server->raiseParamsChange(1, 0);
}

// Fakes the rig's answer to the custom command "EX048;"; the watts go in as three digits, so "050"
// makes the reply "EX048050;", which the form reports as 50 watts.
void reportPower(FormFixture& f, const QByteArray& watts)
{
    f.server->raiseCustomReply(1, ByteArrayVariant::fromBytes("EX048;"),
                               ByteArrayVariant::fromBytes("EX048" + watts + ";"));
}

// Seven presets in ascending order. The power-step rows rely on 50 W lying between PButton4 (40)
// and PButton5 (60), on 100 being the highest and on 5 the lowest.
const QByteArray kExamplePresets = "[PowerButtons]\nPButton1=5\nPButton2=10\nPButton3=20\nPButton4=40\n"
                                   "PButton5=60\nPButton6=80\nPButton7=100\n";

// The rig writes a call list holds ("write VfoState 4096"), without the reads.
QStringList writes(const QStringList& calls)
{
    QStringList found;
    for (const QString& call : calls) {
        if (call.startsWith("write ") || call.startsWith("SendRigCommand"))
            found << call;
    }
    return found;
}

// How many pixels of one row of an image are near a colour.
int pixelsNear(const QImage& image, int y, int x0, int x1, const QColor& color)
{
    int count = 0;
    for (int x = x0; x < x1; ++x) {
        const QColor pixel = image.pixelColor(x, y);
        if (qAbs(pixel.red() - color.red()) + qAbs(pixel.green() - color.green()) + qAbs(pixel.blue() - color.blue())
            < 90)
            ++count;
    }
    return count;
}

} // namespace

// Each slot builds its own FormFixture, with a fake rig server and a virtual clock, so no form or
// rig state passes from one test to the next.
class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void controlsSpeakWhatTheyShow_data();
    void controlsSpeakWhatTheyShow();
    void captionsAreCheckedWhileTheirStateHolds();
    void powerBarTellsWatts();
    void powerBarStepsPressThePresets_data();
    void powerBarStepsPressThePresets();
    void labelActionsDoWhatAClickDoes_data();
    void labelActionsDoWhatAClickDoes();
    void keysDoWhatAClickDoes_data();
    void keysDoWhatAClickDoes();
    void vfoChangeRaisesTheEvents();
    void knobTurningIsSpokenAtMostOnceASecond();
    void settingsDialogNamesEachField_data();
    void settingsDialogNamesEachField();
    void focusStartsWhereAStrayKeyDoesNothing();
    void colourCueUnderlinesWhatTheColourMarks();
};

// Installs the recorder once for the whole run; init() only empties the log.
void TestAccessibility::initTestCase()
{
    // Where a platform bridge is active Qt hands the events to this handler too; offscreen
    // they are seen as the program raises them.
    QAccessible::installUpdateHandler(recordEvent);
    watchAccessibleEvents(recordEvent);
}

void TestAccessibility::init()
{
    // Runs before every test function and every data row, so event counts and lists never include
    // what an earlier row raised.
    g_events.clear();
}

// Each row names a panel control and what it must expose once the rig shows split on with A
// receiving (showSplitOnA). These are its role, spoken name, description, action names and the key
// bound to its first action. An empty action list means the control must not offer the increase
// action.
void TestAccessibility::controlsSpeakWhatTheyShow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("keys");
    const QStringList press{QAccessibleActionInterface::pressAction()};
    QTest::newRow("VFO A readout") << "Label2" << int(QAccessible::StaticText)
                                   << "VFO A, receiving, 14 074.00 kilohertz"
                                   << "Makes VFO A the receiving VFO" << press << "Alt+A";
    QTest::newRow("VFO B readout") << "Label6" << int(QAccessible::StaticText)
                                   << "VFO B, 14 075.50 kilohertz, differs from VFO A"
                                   << "Makes VFO B the receiving VFO" << press << "Alt+B";
    QTest::newRow("VFO-A") << "Label3" << int(QAccessible::RadioButton) << "VFO A"
                           << "Makes VFO A the receiving VFO" << press << "Alt+A";
    QTest::newRow("VFO-B") << "Label8" << int(QAccessible::RadioButton) << "VFO B"
                           << "Makes VFO B the receiving VFO" << press << "Alt+B";
    QTest::newRow("SPLIT") << "Label1" << int(QAccessible::CheckBox) << "Split"
                           << "Turns split off" << press << "Alt+S";
    QTest::newRow("offset") << "Label7" << int(QAccessible::StaticText)
                            << "Split on, transmitting on VFO B, 1.5 kilohertz up"
                            << "Turns split off" << press << "Alt+S";
    QTest::newRow("power preset") << "Button1" << int(QAccessible::Button) << "100 watts"
                                  << "Sets the transmit power to 100 watts" << QStringList() << "";
    QTest::newRow("step") << "Button9" << int(QAccessible::Button) << "Down 100 hertz"
                          << "Moves the transmit frequency 100 hertz down; from simplex, sets the other VFO 100 hertz "
                             "below the receiving one and turns split on"
                          << QStringList() << "";
    // The bar's name says the power has not been read, because these rows never call reportPower.
    QTest::newRow("power bar") << "ProgressBar1" << int(QAccessible::ProgressBar) << "Transmit power, not read yet"
                               << "The power the rig reports, read every 2 seconds"
                               << QStringList{QAccessibleActionInterface::increaseAction(),
                                              QAccessibleActionInterface::decreaseAction()}
                               << "";
    QTest::newRow("background") << "ClientArea" << int(QAccessible::Grouping) << "Rig display"
                                << "Alt+A: receive on VFO A; Alt+B: receive on VFO B; Alt+S: split off; Tab: the "
                                   "buttons; Shift+F10: the menu"
                                << QStringList() << "";
}

// Builds a fresh form for each row and puts the rig into the split-on state before reading the
// control's interface.
void TestAccessibility::controlsSpeakWhatTheyShow()
{
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QString, spoken);
    QFETCH(QString, description);
    QFETCH(QStringList, actions);
    QFETCH(QString, keys);
    FormFixture f;
    TForm1& form = f.create();
    showSplitOnA(f);
    QAccessibleInterface* iface = accessibleOf(form, name.toLatin1().constData());
    QVERIFY(iface);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), spoken);
    QCOMPARE(iface->text(QAccessible::Description), description);
    QAccessibleActionInterface* action = iface->actionInterface();
    // The rows without actions stop here; only the absence of the increase action is checked for
    // them.
    if (actions.isEmpty()) {
        // A button's own press, nothing more; the background offers none.
        QVERIFY(!action || !action->actionNames().contains(QAccessibleActionInterface::increaseAction()));
        return;
    }
    QVERIFY(action);
    QCOMPARE(action->actionNames(), actions);
    // Only the VFO captions, readouts and split controls carry a key; the bar and the buttons have
    // an empty keys column.
    if (!keys.isEmpty())
        QCOMPARE(action->keyBindingsForAction(actions.first()), QStringList{keys});
    // For the clickable labels, the description of the press action must match the control's own
    // description. The bar's step actions are left out of this check.
    if (role != int(QAccessible::ProgressBar))
        QCOMPARE(action->localizedActionDescription(actions.first()), description);
}

// Checks the checked state of the captions before the first read, and after two different rig
// states.
void TestAccessibility::captionsAreCheckedWhileTheirStateHolds()
{
    FormFixture f;
    TForm1& form = f.create();
    // Before the rig is read nothing is checked, and the window is a window.
    QVERIFY(!accessibleOf(form, "Label3")->state().checked);
    QVERIFY(!accessibleOf(form, "Label8")->state().checked);
    QCOMPARE(accessibleOf(form, "Label7")->text(QAccessible::Name), QString("Split unknown"));
    QCOMPARE(QAccessible::queryAccessibleInterface(&form)->role(), QAccessible::Window);

    showSplitOnA(f);
    QVERIFY(accessibleOf(form, "Label3")->state().checkable);
    QVERIFY(accessibleOf(form, "Label3")->state().checked);
    QVERIFY(!accessibleOf(form, "Label8")->state().checked);
    QVERIFY(accessibleOf(form, "Label1")->state().checked);

    setRig(f.server, 14074000, 14074000, RigState::VfoBB, RigState::SplitOff);
    // Moves virtual time on, as vfoChangeRaisesTheEvents does, so the second refresh does not fall
    // in the same second as the first.
    f.clock.advance(5000);
    f.server->raiseParamsChange(1, 0);
    QVERIFY(!accessibleOf(form, "Label3")->state().checked);
    QVERIFY(accessibleOf(form, "Label8")->state().checked);
    QVERIFY(!accessibleOf(form, "Label1")->state().checked);
    QCOMPARE(accessibleOf(form, "Label7")->text(QAccessible::Name), QString("Split off"));
    // Both VFOs now sit on 14,074,000 Hz, so B's readout carries no "differs from VFO A".
    QCOMPARE(accessibleOf(form, "Label6")->text(QAccessible::Name), QString("VFO B, receiving, 14 074.00 kilohertz"));
}

void TestAccessibility::powerBarTellsWatts()
{
    FormFixture f;
    // The presets file must exist before create(), since the form reads its presets at start.
    f.writeSettingsFile(kExamplePresets);
    TForm1& form = f.create();
    QAccessibleInterface* bar = accessibleOf(form, "ProgressBar1");
    QVERIFY(bar && bar->valueInterface());
    // Drops the events raised while the form was built, so only those of the power report are
    // compared.
    g_events.clear();
    reportPower(f, "050");
    QCOMPARE(bar->text(QAccessible::Name), QString("Transmit power, 50 watts"));
    QCOMPARE(bar->text(QAccessible::Value), QString("50 watts"));
    QCOMPARE(bar->valueInterface()->currentValue().toDouble(), 50.0);
    QCOMPARE(bar->valueInterface()->minimumValue().toDouble(), 0.0);
    QCOMPARE(bar->valueInterface()->maximumValue().toDouble(), 100.0);
    QCOMPARE(eventsFor("ProgressBar1", "NameChanged"), QStringList{"Transmit power, 50 watts"});
    // Only checks that some value event carried 50; it does not count how many there were.
    QVERIFY(eventsFor("ProgressBar1", "ValueChanged").contains("50"));
    // The drawn position is the bar's own; what is said is the rig's power.
    QCOMPARE(powerBar(form)->value(), 6426);

    // An assistive technology writing the value changes nothing on the rig.
    f.server->clearCalls();
    // An assistive technology writing the value must not reach the rig; the test checks that no
    // write is sent and that the value stays at the reported 50.
    bar->valueInterface()->setCurrentValue(80);
    QCOMPARE(writes(f.server->calls()), QStringList());
    QCOMPARE(bar->valueInterface()->currentValue().toDouble(), 50.0);
}

// With the example presets, a step up from 50 W is what PButton5 (60 W) sends and a step down is
// what PButton4 (40 W) sends. At 100 W up, or at 5 W down, there is no further preset, so the
// expected writes stay empty.
void TestAccessibility::powerBarStepsPressThePresets_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("power");
    QTest::addColumn<QString>("pressed"); // the button whose click the step is, or none
    QTest::newRow("up from 50 W") << QAccessibleActionInterface::increaseAction() << QByteArray("050") << "Button5";
    QTest::newRow("down from 50 W") << QAccessibleActionInterface::decreaseAction() << QByteArray("050") << "Button4";
    QTest::newRow("up from the highest") << QAccessibleActionInterface::increaseAction() << QByteArray("100") << "";
    QTest::newRow("down from the lowest") << QAccessibleActionInterface::decreaseAction() << QByteArray("005") << "";
}

// The expected writes come from a separate fixture, where the preset button is clicked with the
// mouse. The accessible step then runs on a fresh form, so the click cannot change what the step
// sees.
void TestAccessibility::powerBarStepsPressThePresets()
{
    QFETCH(QString, action);
    QFETCH(QByteArray, power);
    QFETCH(QString, pressed);
    QStringList expected;
    if (!pressed.isEmpty()) {
        // What a click on that button sends.
        FormFixture clicked;
        clicked.writeSettingsFile(kExamplePresets);
        TForm1& form = clicked.create();
        reportPower(clicked, power);
        clicked.server->clearCalls();
        QTest::mouseClick(button(form, pressed.toLatin1().constData()), Qt::LeftButton);
        expected = writes(clicked.server->calls());
        // A preset click must send exactly one write, or the comparison below would prove little.
        QCOMPARE(expected.size(), 1);
    }
    FormFixture f;
    f.writeSettingsFile(kExamplePresets);
    TForm1& form = f.create();
    reportPower(f, power);
    f.server->clearCalls();
    accessibleOf(form, "ProgressBar1")->actionInterface()->doAction(action);
    QCOMPARE(writes(f.server->calls()), expected);
}

// A VFO's caption and its readout must write the same value, and so must the SPLIT caption and the
// offset readout.
void TestAccessibility::labelActionsDoWhatAClickDoes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("write");
    QTest::newRow("VFO-A") << "Label3"
                           << "write VfoState 2048";
    QTest::newRow("VFO A readout") << "Label2"
                                   << "write VfoState 2048";
    QTest::newRow("VFO-B") << "Label8"
                           << "write VfoState 4096";
    QTest::newRow("VFO B readout") << "Label6"
                                   << "write VfoState 4096";
    QTest::newRow("SPLIT") << "Label1"
                           << "write SplitState 65536";
    QTest::newRow("offset") << "Label7"
                            << "write SplitState 65536";
}

// The press action must give the very same rig calls as a mouse click, reads included, not only
// the same writes.
void TestAccessibility::labelActionsDoWhatAClickDoes()
{
    QFETCH(QString, name);
    QFETCH(QString, write);
    FormFixture f;
    TForm1& form = f.create();
    showSplitOnA(f);
    f.server->clearCalls();
    QTest::mouseClick(label(form, name.toLatin1().constData()), Qt::LeftButton);
    const QStringList byClick = f.server->calls();
    QCOMPARE(writes(byClick), QStringList{write});

    f.server->clearCalls();
    QAccessibleInterface* iface = accessibleOf(form, name.toLatin1().constData());
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Compares the full call lists, so an action that reads the rig differently from a click also
    // fails.
    QCOMPARE(f.server->calls(), byClick);
}

// Each row names a key pressed with Alt, the label whose click it must equal, and the menu item
// that shows it.
void TestAccessibility::keysDoWhatAClickDoes_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("menuItem");
    QTest::newRow("Alt+A") << int(Qt::Key_A) << "Label3"
                           << "VfoA1";
    QTest::newRow("Alt+B") << int(Qt::Key_B) << "Label8"
                           << "VfoB1";
    QTest::newRow("Alt+S") << int(Qt::Key_S) << "Label1"
                           << "SplitOff1";
}

// The window is shown and made active first, because key presses and shortcuts reach only an
// active window.
void TestAccessibility::keysDoWhatAClickDoes()
{
    QFETCH(int, key);
    QFETCH(QString, clicked);
    QFETCH(QString, menuItem);
    FormFixture f;
    TForm1& form = f.create();
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    showSplitOnA(f);
    f.server->clearCalls();
    QTest::mouseClick(label(form, clicked.toLatin1().constData()), Qt::LeftButton);
    const QStringList byClick = f.server->calls();
    // Guards against a match between two empty call lists: the click itself must write something.
    QVERIFY(!writes(byClick).isEmpty());

    // Wherever the focus is on the panel: the background at start, then a button.
    for (QWidget* focus : {static_cast<QWidget*>(form.clientArea()), static_cast<QWidget*>(button(form, "Button3"))}) {
        focus->setFocus();
        f.server->clearCalls();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::AltModifier);
        QCOMPARE(f.server->calls(), byClick);
    }
    // The menu item shows the keys and does the same.
    QCOMPARE(::menuItem(form, menuItem.toLatin1().constData())->shortcut(), QKeySequence(Qt::ALT | Qt::Key(key)));
    f.server->clearCalls();
    ::menuItem(form, menuItem.toLatin1().constData())->trigger();
    QCOMPARE(f.server->calls(), byClick);
}

void TestAccessibility::vfoChangeRaisesTheEvents()
{
    FormFixture f;
    TForm1& form = f.create();
    // The form only needs to exist; the test observes it through the recorded events alone.
    Q_UNUSED(form);
    showSplitOnA(f);
    // The first state's announcements are let through and then discarded, so the one-second limit
    // does not hold back the change that follows.
    f.clock.advance(5000);
    g_events.clear();

    // The rig's own front panel makes VFO B the receiving VFO, split off.
    setRig(f.server, 14074000, 14075500, RigState::VfoBB, RigState::SplitOff);
    f.server->raiseParamsChange(1, 0);
    QCOMPARE(eventsFor("Label3", "StateChanged"), QStringList{"unchecked"});
    QCOMPARE(eventsFor("Label8", "StateChanged"), QStringList{"checked"});
    QCOMPARE(eventsFor("Label1", "StateChanged"), QStringList{"unchecked"});
    // At once: no change was told in the last second.
    QCOMPARE(eventsFor("Label2", "NameChanged"), QStringList{"VFO A, 14 074.00 kilohertz"});
    QCOMPARE(eventsFor("Label6", "NameChanged"),
             QStringList{"VFO B, receiving, 14 075.50 kilohertz, differs from VFO A"});
    QCOMPARE(eventsFor("Label7", "NameChanged"), QStringList{"Split off"});

    // A refresh that changes nothing raises nothing.
    g_events.clear();
    // Time is moved on before and after the idle refresh, so any announcement held back for the
    // limit would have been sent and recorded.
    f.clock.advance(5000);
    f.server->raiseParamsChange(1, 0);
    f.clock.advance(5000);
    QCOMPARE(g_events, QStringList());
}

void TestAccessibility::knobTurningIsSpokenAtMostOnceASecond()
{
    FormFixture f;
    TForm1& form = f.create();
    showSplitOnA(f);
    f.clock.advance(5000);
    g_events.clear();

    // The knob turned 10 steps a second for 3 s: each step a refresh, every readout redrawn.
    std::int32_t freqHz = 14074000;
    for (int step = 0; step < 30; ++step) {
        freqHz += 10;
        f.server->setValue("VfoAFreq", freqHz);
        f.server->raiseParamsChange(1, RigParam::FreqA);
        f.clock.advance(100);
    }
    // The extra two seconds let any announcement still held back go out, so the last recorded name
    // is the final frequency.
    f.clock.advance(2000);
    const QStringList names = eventsFor("Label2", "NameChanged");
    // Three seconds of turning at one announcement a second allows three names, or four when the
    // last one is sent after the turning stops.
    QVERIFY2(names.size() >= 3 && names.size() <= 4, qPrintable(names.join(" | ")));
    QCOMPARE(names.last(), QString("VFO A, receiving, 14 074.30 kilohertz"));
    QCOMPARE(accessibleOf(form, "Label2")->text(QAccessible::Name), names.last());
    // The offset follows the knob as well, as few times.
    const QStringList offsets = eventsFor("Label7", "NameChanged");
    QVERIFY2(offsets.size() <= 4, qPrintable(offsets.join(" | ")));
    QCOMPARE(offsets.last(), QString("Split on, transmitting on VFO B, 1.2 kilohertz up"));
}

// The seven power fields are Edit5 to Edit11 for Tags 1 to 7 (tag + 4), so Tag 1 gives Edit5,
// spoken "Power button 1, watts".
void TestAccessibility::settingsDialogNamesEachField_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("dialog") << "Form2" << int(QAccessible::Dialog) << "Settings";
    QTest::newRow("command group") << "GroupBox2" << int(QAccessible::Grouping) << "TxPower Command properties";
    QTest::newRow("power group") << "GroupBox3" << int(QAccessible::Grouping) << "Set Power buttons value";
    QTest::newRow("split group") << "GroupBox1" << int(QAccessible::Grouping) << "Split Command when VFO-B is active";
    QTest::newRow("get header") << "Edit2" << int(QAccessible::EditableText) << "Get TxPWR";
    QTest::newRow("set header") << "Edit1" << int(QAccessible::EditableText) << "Set TxPWR";
    QTest::newRow("reply length") << "Edit3" << int(QAccessible::EditableText) << "Answer Length";
    QTest::newRow("end symbol") << "Edit4" << int(QAccessible::EditableText) << "End symbol";
    for (int tag = 1; tag <= 7; ++tag) {
        const QString edit = QStringLiteral("Edit%1").arg(tag + 4);
        QTest::newRow(qPrintable(edit)) << edit << int(QAccessible::EditableText)
                                        << QStringLiteral("Power button %1, watts").arg(tag);
    }
    QTest::newRow("Send inverted") << "RadioButton2" << int(QAccessible::RadioButton) << "Send inverted";
}

// The dialog is built over default settings and never shown, so the names must hold from
// construction on, without FormShow having run.
void TestAccessibility::settingsDialogNamesEachField()
{
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QString, spoken);
    TRigSettings settings;
    TForm2 dialog(settings);
    // The dialog is not one of its own children, so accessibleOf cannot find it; its interface is
    // queried directly.
    QAccessibleInterface* iface =
        name == "Form2" ? QAccessible::queryAccessibleInterface(&dialog) : accessibleOf(dialog, qPrintable(name));
    QVERIFY(iface);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), spoken);
}

// At start the focus is on the black background: a stray key sets no power, and the panel
// looks the same whether or not it has the focus. Tab goes on to the first button, with its
// focus mark.
void TestAccessibility::focusStartsWhereAStrayKeyDoesNothing()
{
    FormFixture f;
    TForm1& form = f.create();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    reportPower(f, "050"); // a preset would now be sent
    f.server->raiseParamsChange(1, 0);
    // The reference image is taken before activation, so it is the panel as it looks without the
    // focus.
    const QImage withoutFocus = form.grab().toImage();

    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.clientArea());
    // The focused background must draw nothing different from the unfocused panel.
    QCOMPARE(form.grab().toImage(), withoutFocus);
    f.server->clearCalls();
    // None of these keys may send a preset or any other write while the background holds the
    // focus, even with a power reported.
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Up, Qt::Key_Plus})
        QTest::keyClick(QApplication::focusWidget(), key);
    QCOMPARE(writes(f.server->calls()), QStringList());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button(form, "Button1"));
    const QImage tabbed = form.grab().toImage();
    QVERIFY(tabbed != withoutFocus);
    // The mark is on the first button only.
    const QRect firstButton(button(form, "Button1")->mapTo(&form, QPoint(0, 0)), button(form, "Button1")->size());
    for (int y = 0; y < tabbed.height(); ++y) {
        for (int x = 0; x < tabbed.width(); ++x) {
            if (!firstButton.adjusted(-2, -2, 2, 2).contains(x, y) && tabbed.pixel(x, y) != withoutFocus.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 changed outside the first button").arg(x).arg(y)));
        }
    }
}

// Off (the default), the panel is painted as laid out; on, the receiving VFO's caption and a
// differing VFO B are underlined in their colours, and the choice is kept in the settings.
void TestAccessibility::colourCueUnderlinesWhatTheColourMarks()
{
    FormFixture f;
    TForm1& form = f.create();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // B is 5 Hz off A, so it counts as differing, while A receives with split off.
    setRig(f.server, 14074000, 14074005, RigState::VfoAA, RigState::SplitOff);
    f.server->raiseParamsChange(1, 0);
    const QImage laidOut = form.grab().toImage();

    // The rows just below a label's text, where an underline goes.
    auto underlinePixels = [&form](const QImage& image, const char* name, const QColor& color) {
        ClickableLabel* l = label(form, name);
        const QPoint origin = l->mapTo(&form, QPoint(0, 0));
        const int baseline = origin.y() + l->fontMetrics().ascent() + l->contentsMargins().top();
        int most = 0;
        for (int y = baseline; y < origin.y() + l->height() + 2; ++y)
            most = qMax(most, pixelsNear(image, y, origin.x(), origin.x() + l->width(), color));
        return most;
    };
    const QColor lime(0x00, 0xFF, 0x00);
    const QColor yellow(0xFF, 0xFF, 0x00);
    // With the cue off, nothing lime may lie under the receiving VFO's caption.
    QCOMPARE(underlinePixels(laidOut, "Label3", lime), 0);

    QAction* cue = menuItem(form, "ColourCue1");
    // Triggering the checkable menu item turns the cue on; triggering it again turns it off.
    cue->trigger();
    QVERIFY(cue->isChecked());
    const QImage cued = form.grab().toImage();
    QVERIFY(underlinePixels(cued, "Label3", lime) >= label(form, "Label3")->width() / 2);
    QVERIFY(underlinePixels(cued, "Label6", yellow) >= label(form, "Label6")->width() / 2);
    QCOMPARE(underlinePixels(cued, "Label8", QColor(0xFF, 0x00, 0x00)), 0);

    // VFO B receives, at A's frequency: the underline moves to its caption, none under B's readout.
    setRig(f.server, 14074000, 14074000, RigState::VfoBB, RigState::SplitOff);
    f.server->raiseParamsChange(1, 0);
    const QImage moved = form.grab().toImage();
    QCOMPARE(underlinePixels(moved, "Label3", QColor(0xFF, 0x00, 0x00)), 0);
    QVERIFY(underlinePixels(moved, "Label8", lime) >= label(form, "Label8")->width() / 2);
    // Fewer than a quarter of the width counts as no underline: B now matches A, so its readout is
    // not marked.
    QVERIFY(underlinePixels(moved, "Label6", lime) < label(form, "Label6")->width() / 4);

    // Off again: the panel as laid out, at the first state.
    cue->trigger();
    // Returning to the first rig state lets the final image be compared pixel for pixel with the
    // one taken before the cue was turned on.
    setRig(f.server, 14074000, 14074005, RigState::VfoAA, RigState::SplitOff);
    f.server->raiseParamsChange(1, 0);
    QCOMPARE(form.grab().toImage(), laidOut);

    // The cue is turned on again before the form is destroyed, so the settings file written at
    // destruction must record it as 1.
    cue->trigger();
    f.destroy();
    QVERIFY(readFile(f.settingsPath()).contains("[Display]\nColourCue=1"));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
