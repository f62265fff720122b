// The step, split and VFO handlers of the main window against the fake rig server: the
// exact calls in order, failures part-way, the display left alone, clicks through widgets.
#include "fakes/FormFixture.h"
#include "platform/ClickableLabel.h"
#include "riglink/RigError.h"
#include "riglink/RigStates.h"
#include "settings/RigSettings.h"
#include "tuning/TuningController.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <limits>

using namespace RigState;

namespace {

// VFO A and VFO B start on different frequencies, so each expected write shows by its value which
// VFO's frequency it was derived from.
constexpr int kFreqAHz = 14074000;
constexpr int kFreqBHz = 7074000;
// The mode the rig reports; a simplex shift writes this same value to the other VFO while that VFO
// is selected.
constexpr int kMode = RigParam::ModeUsb;

using Handler = void (TuningController::*)();

// Lets a data row name a handler as text, so one table drives a direct call of that
// TuningController member. The rows use only these ten names, which are also the widget names
// clickControl finds.
Handler handlerOf(const QString& control)
{
    static const QHash<QString, Handler> handlers = {
        {"Button8", &TuningController::Button8Click},   {"Button9", &TuningController::Button9Click},
        {"Button10", &TuningController::Button10Click}, {"Button11", &TuningController::Button11Click},
        {"Label1", &TuningController::Label1Click},     {"Label2", &TuningController::Label2Click},
        {"Label3", &TuningController::Label3Click},     {"Label6", &TuningController::Label6Click},
        {"Label7", &TuningController::Label7Click},     {"Label8", &TuningController::Label8Click},
    };
    return handlers.value(control);
}

// Builds a read entry in the same text form the fake server's recorded calls are compared against,
// e.g. read("RigMode") gives "read RigMode".
QString read(const char* property)
{
    return QStringLiteral("read %1").arg(QLatin1String(property));
}

// Same for a write: the property name followed by the value as a decimal number.
QString write(const char* property, qint64 value)
{
    return QStringLiteral("write %1 %2").arg(QLatin1String(property)).arg(value);
}

// The rig is fetched anew for every single read and write.
QStringList withFirstRig(const QStringList& rigCalls)
{
    // e.g. {read RigMode, read SplitState} becomes {FirstRig, read RigMode, FirstRig, read
    // SplitState}. calls() is compared against this form, and rigCalls() against the bare list.
    QStringList calls;
    for (const QString& call : rigCalls)
        calls << QStringLiteral("FirstRig") << call;
    return calls;
}

// A rig with both VFOs tuned and in USB; split and the VFO reads as scripted.
void scriptRig(FakeRigServer& server, int splitState, const QList<int>& vfoStates)
{
    server.setValue("VfoAFreq", kFreqAHz);
    server.setValue("VfoBFreq", kFreqBHz);
    server.setValue("RigMode", kMode);
    server.setValue("SplitState", splitState);
    server.setValue("VfoState", VfoUnknown);
    // Each VfoState read takes the next queued value in turn. Every row queues exactly as many
    // values as its expected list has VfoState reads.
    server.queueReads("VfoState", vfoStates);
    // Clearing last keeps whatever the setup recorded out of the comparison, so the expected lists
    // start at the handler's first read.
    server.clearCalls();
}

// The complete shift from VFO A alone by +1 kHz, split not inverted.
QStringList shiftFromAAlone()
{
    // A's frequency is read, and the second VfoState read confirms the rig is still on A. Then B
    // is selected and given A's mode and 14074000 + 1000 = 14075000 Hz. A is selected again, and
    // only then is split requested.
    return {read("RigMode"),
            read("SplitState"),
            read("VfoState"),
            read("VfoAFreq"),
            read("VfoState"),
            write("VfoState", SelectVfoB),
            write("RigMode", kMode),
            write("VfoBFreq", kFreqAHz + 1000),
            write("VfoState", SelectVfoA),
            write("SplitState", SplitOn)};
}

// Split on, A receives: the calls of a shift of the transmit VFO B by stepHz.
QStringList shiftOfTxB(int stepHz)
{
    // B at 7074000 Hz is read and written only while selected, and A is selected back afterwards.
    // The mode is read but never written, and no split request follows.
    return {read("RigMode"),
            read("SplitState"),
            read("VfoState"),
            write("VfoState", SelectVfoB),
            read("VfoBFreq"),
            write("VfoBFreq", kFreqBHz + stepHz),
            write("VfoState", SelectVfoA)};
}

// What the operator sees: every control's text, colours, place and visibility, the bar.
QStringList displaySnapshot(TForm1& form)
{
    // Captures everything a handler could change on screen as text lines, so two snapshots compare
    // as plain lists.
    QStringList snapshot;
    for (QLabel* label : form.clientArea()->findChildren<QLabel*>()) {
        const QPalette palette = label->palette();
        // The four-string arg fills %1 to %4. Each later single arg then takes the lowest marker
        // left, %5 through %9 in order.
        snapshot << QStringLiteral("%1 '%2' %3/%4 %5,%6 %7x%8 %9")
                        .arg(label->objectName(), label->text(), palette.color(QPalette::WindowText).name(),
                             palette.color(QPalette::Window).name())
                        .arg(label->x())
                        .arg(label->y())
                        .arg(label->width())
                        .arg(label->height())
                        .arg(label->isVisible());
    }
    for (QPushButton* button : form.clientArea()->findChildren<QPushButton*>())
        snapshot << QStringLiteral("%1 '%2' %3").arg(button->objectName(), button->text()).arg(button->isEnabled());
    snapshot << QStringLiteral("bar %1 '%2'").arg(powerBar(form)->value()).arg(powerBar(form)->toolTip());
    return snapshot;
}

// Finds the control by object name anywhere under the client area and sends it a simulated left
// click, so the widget's own signal wiring is exercised.
void clickControl(TForm1& form, const QString& name)
{
    QWidget* control = form.clientArea()->findChild<QWidget*>(name);
    // A missing control fails the test with its name. QVERIFY2 returns from this helper only, so
    // the click is then skipped.
    QVERIFY2(control, qPrintable(name));
    QTest::mouseClick(control, Qt::LeftButton);
}

} // namespace

// Every test builds its own FormFixture, so server values, queued reads, failures and recorded
// calls never carry from one row to the next.
class TestTForm1Tuning : public QObject {
    Q_OBJECT
private slots:
    void shiftCalls_data();
    void shiftCalls();
    void stepBeyondTheRange_data();
    void stepBeyondTheRange();
    void sendSplit_data();
    void sendSplit();
    void vfoAndSplitClicks_data();
    void vfoAndSplitClicks();
    void failurePartWay_data();
    void failurePartWay();
    void failureReachesTheCaller();
    void displayUntouched_data();
    void displayUntouched();
    void clicksThroughWidgets_data();
    void clicksThroughWidgets();
    void dragOffALabelIsNoClick_data();
    void dragOffALabelIsNoClick();
};

// Rows pair a button with a split state and a script of VfoState reads. Button8 to Button11 step
// by -1000, -100, +100 and +1000 Hz.
void TestTForm1Tuning::shiftCalls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<int>("splitState");
    QTest::addColumn<QList<int>>("vfoStates"); // the VfoState reads, in order
    QTest::addColumn<QStringList>("expected");

    // Short names for the three reads every shift begins with, in this order.
    const QString mode = read("RigMode");
    const QString split = read("SplitState");
    const QString vfo = read("VfoState");

    // Split off: the other VFO takes the receiving VFO's frequency plus step and its mode.
    QTest::newRow("off, A alone, +1 kHz")
        << "Button11" << false << SplitOff << QList<int>{VfoAA, VfoAA} << shiftFromAAlone();
    // Inverted with B alone, the split request reads VfoState a third time. B receives, so the
    // requested on is written as off.
    QTest::newRow("off, B alone, +1 kHz, inverted and B receives")
        << "Button11" << true << SplitOff << QList<int>{VfoBB, VfoBB, VfoBB}
        << QStringList{mode,
                       split,
                       vfo,
                       read("VfoBFreq"),
                       vfo,
                       write("VfoState", SelectVfoA),
                       write("RigMode", kMode),
                       write("VfoAFreq", kFreqBHz + 1000),
                       write("VfoState", SelectVfoB),
                       vfo,
                       write("SplitState", SplitOff)};
    // Inverted, but A receives, so the third read leaves the request as it is. B gets 14074000 -
    // 1000 = 14073000 Hz.
    QTest::newRow("off, A alone, -1 kHz, inverted and A receives")
        << "Button8" << true << SplitOff << QList<int>{VfoAA, VfoAA, VfoAA}
        << QStringList{mode,
                       split,
                       vfo,
                       read("VfoAFreq"),
                       vfo,
                       write("VfoState", SelectVfoB),
                       write("RigMode", kMode),
                       write("VfoBFreq", kFreqAHz - 1000),
                       write("VfoState", SelectVfoA),
                       vfo,
                       write("SplitState", SplitOn)};
    // Without inversion the split request needs no read, so there are only two VfoState reads. A
    // gets 7074000 - 100 = 7073900 Hz.
    QTest::newRow("off, B alone, -100 Hz") << "Button9" << false << SplitOff << QList<int>{VfoBB, VfoBB}
                                           << QStringList{mode,
                                                          split,
                                                          vfo,
                                                          read("VfoBFreq"),
                                                          vfo,
                                                          write("VfoState", SelectVfoA),
                                                          write("RigMode", kMode),
                                                          write("VfoAFreq", kFreqBHz - 100),
                                                          write("VfoState", SelectVfoB),
                                                          write("SplitState", SplitOn)};
    // Split off while the VFO state says split: only the split request.
    QTest::newRow("off, A receives B transmits") << "Button10" << false << SplitOff << QList<int>{VfoAB, VfoAB}
                                                 << QStringList{mode, split, vfo, vfo, write("SplitState", SplitOn)};
    // No simplex VFO means no frequency read, but the confirming read still happens before the
    // split request.
    QTest::newRow("off, unknown, inverted")
        << "Button10" << true << SplitOff << QList<int>{VfoUnknown, VfoUnknown, VfoUnknown}
        << QStringList{mode, split, vfo, vfo, vfo, write("SplitState", SplitOn)};
    // The two reads differ: no VFO, mode or frequency is written, split is still requested.
    QTest::newRow("off, A then B") << "Button11" << false << SplitOff << QList<int>{VfoAA, VfoBB}
                                   << QStringList{
                                          mode, split, vfo, read("VfoAFreq"), vfo, write("SplitState", SplitOn)};
    // The frequency read follows the first VfoState read. The mismatching second read then stops
    // every write except the split request.
    QTest::newRow("off, B then A") << "Button11" << false << SplitOff << QList<int>{VfoBB, VfoAA}
                                   << QStringList{
                                          mode, split, vfo, read("VfoBFreq"), vfo, write("SplitState", SplitOn)};
    // An unknown first read skips the frequency read, even though the second read is simplex.
    QTest::newRow("off, unknown then A") << "Button8" << false << SplitOff << QList<int>{VfoUnknown, VfoAA}
                                         << QStringList{mode, split, vfo, vfo, write("SplitState", SplitOn)};
    // Split on: the transmitting VFO is selected while it is read and written; no split write.
    QTest::newRow("on, A receives, -100 Hz") << "Button9" << false << SplitOn << QList<int>{VfoAB} << shiftOfTxB(-100);
    // With split on, no split request is sent, so inversion changes nothing here.
    QTest::newRow("on, A receives, -1 kHz, inverted")
        << "Button8" << true << SplitOn << QList<int>{VfoAB} << shiftOfTxB(-1000);
    // B receives, so A is the transmitting VFO: A is selected, 14074000 + 100 = 14074100 Hz is
    // written, then B is selected back.
    QTest::newRow("on, B receives, +100 Hz") << "Button10" << false << SplitOn << QList<int>{VfoBA}
                                             << QStringList{mode,
                                                            split,
                                                            vfo,
                                                            write("VfoState", SelectVfoA),
                                                            read("VfoAFreq"),
                                                            write("VfoAFreq", kFreqAHz + 100),
                                                            write("VfoState", SelectVfoB)};
    QTest::newRow("on, B receives, +1 kHz, inverted") << "Button11" << true << SplitOn << QList<int>{VfoBA}
                                                      << QStringList{mode,
                                                                     split,
                                                                     vfo,
                                                                     write("VfoState", SelectVfoA),
                                                                     read("VfoAFreq"),
                                                                     write("VfoAFreq", kFreqAHz + 1000),
                                                                     write("VfoState", SelectVfoB)};
    // Split on, but the VFO state names a single VFO or none, so the shift stops after the three
    // reads.
    QTest::newRow("on, A alone") << "Button11" << false << SplitOn << QList<int>{VfoAA}
                                 << QStringList{mode, split, vfo};
    QTest::newRow("on, B alone") << "Button8" << true << SplitOn << QList<int>{VfoBB} << QStringList{mode, split, vfo};
    QTest::newRow("on, unknown") << "Button10" << false << SplitOn << QList<int>{VfoUnknown}
                                 << QStringList{mode, split, vfo};
    // Any split state but "off" counts as on.
    QTest::newRow("unknown split counts as on")
        << "Button10" << false << int(VfoUnknown) << QList<int>{VfoAB} << shiftOfTxB(100);
}

// Calls the handler directly, without showing the form, and compares every recorded call, FirstRig
// entries included.
void TestTForm1Tuning::shiftCalls()
{
    QFETCH(QString, control);
    QFETCH(bool, inverted);
    QFETCH(int, splitState);
    QFETCH(QList<int>, vfoStates);
    QFETCH(QStringList, expected);

    FormFixture f;
    TForm1& form = f.create();
    // The setting is set after create() and still decides the outcome, so the handler reads it
    // when it runs.
    f.RigSettings.SplitInverted = inverted;
    scriptRig(*f.server, splitState, vfoStates);

    (form.tuning().*handlerOf(control))();

    QCOMPARE(f.server->calls(), withFirstRig(expected));
}

// A step from or to a frequency the rig link cannot carry writes no frequency (never one cut
// to fit), leaves the receiving VFO selected, and says which frequency it was.
void TestTForm1Tuning::stepBeyondTheRange_data()
{
    // kMax is the largest frequency the rig link carries as a signed 32-bit value.
    constexpr qint64 kMax = std::numeric_limits<std::int32_t>::max();
    QTest::addColumn<int>("splitState");
    QTest::addColumn<int>("vfoState");
    QTest::addColumn<QString>("property"); // the VFO read, at freqHz
    QTest::addColumn<qint64>("freqHz");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("boxText");

    // 2147483647 is kMax written out, the limit every box text reports.
    const QString beyond = QStringLiteral(", beyond the 2147483647 Hz the panel can show and tune.");
    // B at kMax - 500 plus 1000 would be 2147484147 Hz. B is selected and read, nothing is
    // written, and A is selected back.
    QTest::newRow("split on, B at the top, up")
        << int(SplitOn) << int(VfoAB) << "VfoBFreq" << kMax - 500
        << QStringList{read("RigMode"),  read("SplitState"),           read("VfoState"), write("VfoState", SelectVfoB),
                       read("VfoBFreq"), write("VfoState", SelectVfoA)}
        << "A step would take VFO B to 2147484147 Hz" + beyond;
    // A frequency already beyond the range is refused on reading, before any step is added, and
    // the box names the value read.
    QTest::newRow("split on, A beyond") << int(SplitOn) << int(VfoBA) << "VfoAFreq" << qint64(4300000000)
                                        << QStringList{read("RigMode"),  read("SplitState"),
                                                       read("VfoState"), write("VfoState", SelectVfoA),
                                                       read("VfoAFreq"), write("VfoState", SelectVfoB)}
                                        << "VFO A is at 4300000000 Hz" + beyond;
    // kMax - 999 + 1000 is kMax + 1 = 2147483648 Hz. The box names B, the VFO that would have
    // taken it, and the shift stops before the second VfoState read and any split request.
    QTest::newRow("simplex A just below the top, up")
        << int(SplitOff) << int(VfoAA) << "VfoAFreq" << kMax - 999
        << QStringList{read("RigMode"), read("SplitState"), read("VfoState"), read("VfoAFreq")}
        << "A step would take VFO B to 2147483648 Hz" + beyond;
    // A frequency already beyond the range on reading stops the simplex shift right after that
    // read.
    QTest::newRow("simplex B beyond") << int(SplitOff) << int(VfoBB) << "VfoBFreq" << qint64(4300000000)
                                      << QStringList{read("RigMode"), read("SplitState"), read("VfoState"),
                                                     read("VfoBFreq")}
                                      << "VFO B is at 4300000000 Hz" + beyond;
}

void TestTForm1Tuning::stepBeyondTheRange()
{
    QFETCH(int, splitState);
    QFETCH(int, vfoState);
    QFETCH(QString, property);
    QFETCH(qint64, freqHz);
    QFETCH(QStringList, expected);
    QFETCH(QString, boxText);

    FormFixture f;
    TForm1& form = f.create();
    // The form is shown and exposed before the click, so the button is visible and receives the
    // simulated mouse events.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    f.RigSettings.SplitInverted = false;
    scriptRig(*f.server, splitState, {});
    f.server->setValue("VfoState", vfoState);
    // Frequencies above the 32-bit maximum are set through setOutOfRangeFreq. The rest fit and are
    // set as int32 values.
    if (freqHz > std::numeric_limits<std::int32_t>::max())
        f.server->setOutOfRangeFreq(property, freqHz);
    else
        f.server->setValue(property, std::int32_t(freqHz));

    QTest::mouseClick(button(form, "Button11"), Qt::LeftButton); // +1 kHz

    // rigCalls() is compared with lists that hold no FirstRig entries, and the box text must
    // appear exactly once.
    QCOMPARE(f.server->rigCalls(), expected);
    QCOMPARE(f.boxes.texts(), QStringList{boxText});
}

// Without inversion SendSplit writes the request at once. With inversion it first reads VfoState
// and flips the request only when B receives.
void TestTForm1Tuning::sendSplit_data()
{
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<int>("vfoState");
    QTest::addColumn<int>("requested");
    QTest::addColumn<QStringList>("expected");

    const QString vfo = read("VfoState");
    QTest::newRow("plain, on") << false << VfoBA << SplitOn << QStringList{write("SplitState", SplitOn)};
    QTest::newRow("plain, off") << false << VfoBB << SplitOff << QStringList{write("SplitState", SplitOff)};
    QTest::newRow("inverted, B receives, on")
        << true << VfoBA << SplitOn << QStringList{vfo, write("SplitState", SplitOff)};
    QTest::newRow("inverted, B alone, on")
        << true << VfoBB << SplitOn << QStringList{vfo, write("SplitState", SplitOff)};
    QTest::newRow("inverted, B receives, off")
        << true << VfoBA << SplitOff << QStringList{vfo, write("SplitState", SplitOn)};
    QTest::newRow("inverted, B alone, off")
        << true << VfoBB << SplitOff << QStringList{vfo, write("SplitState", SplitOn)};
    QTest::newRow("inverted, A alone, on")
        << true << VfoAA << SplitOn << QStringList{vfo, write("SplitState", SplitOn)};
    QTest::newRow("inverted, A receives, off")
        << true << VfoAB << SplitOff << QStringList{vfo, write("SplitState", SplitOff)};
    QTest::newRow("inverted, unknown, off")
        << true << VfoUnknown << SplitOff << QStringList{vfo, write("SplitState", SplitOff)};
}

void TestTForm1Tuning::sendSplit()
{
    QFETCH(bool, inverted);
    QFETCH(int, vfoState);
    QFETCH(int, requested);
    QFETCH(QStringList, expected);

    FormFixture f;
    TForm1& form = f.create();
    f.RigSettings.SplitInverted = inverted;
    f.server->setValue("VfoState", vfoState);
    f.server->clearCalls();

    // SendSplit takes only the requested split state, so no mode, split or frequency read comes
    // before its write.
    form.tuning().SendSplit(requested);

    QCOMPARE(f.server->calls(), withFirstRig(expected));
}

// Label1 and Label7 request split off, Label2 and Label3 select A, and Label6 and Label8 select B.
void TestTForm1Tuning::vfoAndSplitClicks_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<int>("vfoState");
    QTest::addColumn<QStringList>("expected");

    const QString vfo = read("VfoState");
    QTest::newRow("Label1, plain") << "Label1" << false << VfoBA << QStringList{write("SplitState", SplitOff)};
    QTest::newRow("Label7, plain") << "Label7" << false << VfoBA << QStringList{write("SplitState", SplitOff)};
    // Inverted with B receiving, the requested off becomes on.
    QTest::newRow("Label1, inverted, B receives")
        << "Label1" << true << VfoBA << QStringList{vfo, write("SplitState", SplitOn)};
    QTest::newRow("Label7, inverted, B receives")
        << "Label7" << true << VfoBA << QStringList{vfo, write("SplitState", SplitOn)};
    QTest::newRow("Label7, inverted, A receives")
        << "Label7" << true << VfoAB << QStringList{vfo, write("SplitState", SplitOff)};
    // VFO selection: one unconditional write, also when that VFO is already selected.
    QTest::newRow("Label2, A already") << "Label2" << true << VfoAA << QStringList{write("VfoState", SelectVfoA)};
    // VFO selection never reads VfoState and ignores inversion.
    QTest::newRow("Label3, B alone") << "Label3" << false << VfoBB << QStringList{write("VfoState", SelectVfoA)};
    QTest::newRow("Label6, A alone") << "Label6" << false << VfoAA << QStringList{write("VfoState", SelectVfoB)};
    QTest::newRow("Label8, B already") << "Label8" << true << VfoBB << QStringList{write("VfoState", SelectVfoB)};
}

void TestTForm1Tuning::vfoAndSplitClicks()
{
    QFETCH(QString, control);
    QFETCH(bool, inverted);
    QFETCH(int, vfoState);
    QFETCH(QStringList, expected);

    FormFixture f;
    TForm1& form = f.create();
    f.RigSettings.SplitInverted = inverted;
    f.server->setValue("VfoState", vfoState);
    f.server->clearCalls();

    (form.tuning().*handlerOf(control))();

    QCOMPARE(f.server->calls(), withFirstRig(expected));
}

void TestTForm1Tuning::failurePartWay_data()
{
    QTest::addColumn<QString>("failingCall");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("boxText");

    // The box text ends the message with a full stop unless it already ends in one or in '!', as
    // these rows show.
    QTest::newRow("split read") << read("SplitState") << "Rig 1 is offline"
                                << "Rig 1 is offline.";
    // read VfoState occurs twice in the shift; failing it once hits the first read.
    QTest::newRow("first VFO read") << read("VfoState") << "Rig 1 is offline."
                                    << "Rig 1 is offline.";
    QTest::newRow("select B") << write("VfoState", SelectVfoB) << "Write refused by the rig"
                              << "Write refused by the rig.";
    // After a failed frequency write, neither the reselection of A nor the split request is made.
    QTest::newRow("frequency write") << write("VfoBFreq", kFreqAHz + 1000) << "Frequency out of range!"
                                     << "Frequency out of range!";
    QTest::newRow("split request") << write("SplitState", SplitOn) << "Split not supported"
                                   << "Split not supported.";
}

// A failure stops the shift where it happens: the calls before stay made, none after is
// made, the server's text is shown, and the next click goes through.
void TestTForm1Tuning::failurePartWay()
{
    QFETCH(QString, failingCall);
    QFETCH(QString, message);
    QFETCH(QString, boxText);

    FormFixture f;
    TForm1& form = f.create();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    f.RigSettings.SplitInverted = false;
    scriptRig(*f.server, SplitOff, {});
    f.server->setValue("VfoState", VfoAA);
    // The call fails only once here, so the second click below runs the whole shift.
    f.server->failCall(failingCall, message, 1);

    QTest::mouseClick(button(form, "Button11"), Qt::LeftButton);

    const QStringList all = shiftFromAAlone();
    // Keeps the calls up to and including the failing one. For read VfoState, indexOf finds the
    // first at index 2, so three calls are expected.
    const QStringList expected = all.mid(0, all.indexOf(failingCall) + 1);
    QCOMPARE(f.server->rigCalls(), expected);
    QCOMPARE(f.boxes.texts(), QStringList{boxText});

    f.server->clearCalls();
    QTest::mouseClick(button(form, "Button11"), Qt::LeftButton);
    QCOMPARE(f.server->rigCalls(), all);
    // Still one box: the successful second click shows nothing new.
    QCOMPARE(f.boxes.texts().size(), 1);
}

// Called directly instead of through a click, the handler lets RigError reach the caller and no
// box appears. The boxes in failurePartWay therefore come from the click path.
void TestTForm1Tuning::failureReachesTheCaller()
{
    FormFixture f;
    TForm1& form = f.create();
    // Split on with A receiving, so Button10 selects B and then fails on reading B's frequency.
    scriptRig(*f.server, SplitOn, {VfoAB});
    f.server->failCall(read("VfoBFreq"), "Rig 1 is offline");

    QVERIFY_THROWS_EXCEPTION(RigError, form.tuning().Button10Click());
    // The failing read is the last call made: no frequency write and no reselection of A follow.
    QCOMPARE(f.server->rigCalls().last(), read("VfoBFreq"));
    QVERIFY(f.boxes.texts().isEmpty());
}

// Every control is clicked from a state where it makes rig calls: steps in simplex and in split,
// labels in split with B receiving.
void TestTForm1Tuning::displayUntouched_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("splitState");
    QTest::addColumn<int>("vfoState");

    for (const char* control : {"Button8", "Button9", "Button10", "Button11"}) {
        QTest::addRow("%s, split off", control) << control << SplitOff << VfoAA;
        QTest::addRow("%s, split on", control) << control << SplitOn << VfoBA;
    }
    for (const char* control : {"Label1", "Label2", "Label3", "Label6", "Label7", "Label8"})
        QTest::addRow("%s", control) << control << SplitOn << VfoBA;
}

void TestTForm1Tuning::displayUntouched()
{
    QFETCH(QString, control);
    QFETCH(int, splitState);
    QFETCH(int, vfoState);

    FormFixture f;
    TForm1& form = f.create();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Inversion is on, so split requests also read VfoState before writing.
    f.RigSettings.SplitInverted = true;
    scriptRig(*f.server, splitState, {});
    f.server->setValue("VfoState", vfoState);
    // Announces changed frequencies, VFO state and split, so the display shows the scripted rig
    // before the snapshot. processEvents delivers the change.
    f.server->raiseParamsChange(1, RigParam::FreqA | RigParam::FreqB | RigParam::VfoState | RigParam::Split);
    QCoreApplication::processEvents();
    const QStringList before = displaySnapshot(form);
    f.server->clearCalls();

    clickControl(form, control);
    QCoreApplication::processEvents();

    // At least one rig call proves the handler ran; without it, an unchanged display would prove
    // nothing.
    QVERIFY(!f.server->rigCalls().isEmpty());
    QVERIFY(f.boxes.texts().isEmpty());
    // The handler's calls must leave every label, button and the bar exactly as they were.
    QCOMPARE(displaySnapshot(form), before);
}

// Split on with A receiving, so each step button shifts the transmitting B and each label makes
// its single write.
void TestTForm1Tuning::clicksThroughWidgets_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("Button8") << "Button8" << shiftOfTxB(-1000);
    QTest::newRow("Button9") << "Button9" << shiftOfTxB(-100);
    QTest::newRow("Button10") << "Button10" << shiftOfTxB(100);
    QTest::newRow("Button11") << "Button11" << shiftOfTxB(1000);
    QTest::newRow("Label1") << "Label1" << QStringList{write("SplitState", SplitOff)};
    QTest::newRow("Label7") << "Label7" << QStringList{write("SplitState", SplitOff)};
    QTest::newRow("Label2") << "Label2" << QStringList{write("VfoState", SelectVfoA)};
    QTest::newRow("Label3") << "Label3" << QStringList{write("VfoState", SelectVfoA)};
    QTest::newRow("Label6") << "Label6" << QStringList{write("VfoState", SelectVfoB)};
    QTest::newRow("Label8") << "Label8" << QStringList{write("VfoState", SelectVfoB)};
}

void TestTForm1Tuning::clicksThroughWidgets()
{
    QFETCH(QString, control);
    QFETCH(QStringList, expected);

    FormFixture f;
    TForm1& form = f.create();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    f.RigSettings.SplitInverted = false;
    scriptRig(*f.server, SplitOn, {});
    f.server->setValue("VfoState", VfoAB);

    // The click goes through the widget, so its signal must reach the matching handler for these
    // calls to appear.
    clickControl(form, control);

    QCOMPARE(f.server->rigCalls(), expected);
    QVERIFY(f.boxes.texts().isEmpty());
}

void TestTForm1Tuning::dragOffALabelIsNoClick_data()
{
    QTest::addColumn<QString>("control");
    for (const char* control : {"Label1", "Label2", "Label3", "Label6", "Label7", "Label8"})
        QTest::newRow(control) << control;
}

// A press and release count as a click only when the release falls inside the label.
void TestTForm1Tuning::dragOffALabelIsNoClick()
{
    QFETCH(QString, control);

    FormFixture f;
    TForm1& form = f.create();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    f.RigSettings.SplitInverted = false;
    scriptRig(*f.server, SplitOn, {});
    auto* label = form.clientArea()->findChild<ClickableLabel*>(control);
    QVERIFY(label);
    const QPoint inside = label->rect().center();
    // Four pixels below the label's bottom edge, halfway across.
    const QPoint outside(label->width() / 2, label->height() + 4);

    QTest::mousePress(label, Qt::LeftButton, {}, inside);
    QTest::mouseMove(label, outside);
    QTest::mouseRelease(label, Qt::LeftButton, {}, outside);
    QVERIFY(f.server->rigCalls().isEmpty());

    // The same press released inside is a click.
    QTest::mousePress(label, Qt::LeftButton, {}, inside);
    QTest::mouseRelease(label, Qt::LeftButton, {}, inside);
    // Exactly one call: split is not inverted, so Label1 and Label7 write split with no read, and
    // the VFO labels write only the selection.
    QCOMPARE(f.server->rigCalls().size(), 1);
}

// QTEST_MAIN creates a full QApplication, which these tests need because they show widgets and
// click them.
QTEST_MAIN(TestTForm1Tuning)
#include "tst_tform1tuning.moc"
