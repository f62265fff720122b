/*
 * Drives the main form's display refresh through a FormFixture, which supplies a fake rig server,
 * a fake clock and a record of message boxes. Each test follows the same order: create the form,
 * set the server's values with setRig or setValue, raise a status or parameter event, then compare
 * what was drawn. The server records every call as text, so a test can check which reads a refresh
 * makes and in what order. frequencyView, vfoView and splitView reduce the labels' texts, colours
 * and timer intervals to one string each, so a mismatch prints readably. The pixel helpers look at
 * grabs of the whole window to check what is actually painted. Advancing the fake clock fires the
 * blink timers.
 */
#include "app/TForm1.h"
#include "display/DisplayRefreshController.h"
#include "fakes/FormFixture.h"
#include "platform/ClickableLabel.h"
#include "platform/Timer.h"
#include "riglink/RigError.h"
#include "riglink/RigStates.h"
#include "settings/RigSettings.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <limits>

#include <cstdint>

namespace {

// Exact colours: they are compared with palette entries and with grabbed pixels, and name() prints
// them as, for example, "#00ff00".
const QColor kLime{0x00, 0xFF, 0x00};
const QColor kYellow{0xFF, 0xFF, 0x00};
const QColor kRed{0xFF, 0x00, 0x00};
const QColor kBlack{0x00, 0x00, 0x00};
const QColor kWhite{0xFF, 0xFF, 0xFF};

QColor textColor(const QWidget* widget)
{
    return widget->palette().color(QPalette::WindowText);
}

QColor backgroundColor(const QWidget* widget)
{
    return widget->palette().color(QPalette::Window);
}

// Only sets the server's values; nothing is read until a status or parameter event is raised.
void setRig(FakeRigServer* server, std::int32_t vfoAHz, std::int32_t vfoBHz, std::int32_t vfoState,
            std::int32_t splitState)
{
    server->setValue("VfoAFreq", vfoAHz);
    server->setValue("VfoBFreq", vfoBHz);
    server->setValue("VfoState", vfoState);
    server->setValue("SplitState", splitState);
}

// What the three parts of the display show, as text, so a mismatch prints readably.
QString frequencyView(const TForm1& form)
{
    // Only B's colour is included: it is lime when B equals A and yellow when the two differ, as
    // the frequencies rows show.
    return QStringLiteral("A '%1', B '%2' %3")
        .arg(label(form, "Label2")->text(), label(form, "Label6")->text(), textColor(label(form, "Label6")).name());
}

QString vfoView(const TForm1& form)
{
    return QStringLiteral("VFO-A %1, VFO-B %2")
        .arg(textColor(label(form, "Label3")).name(), textColor(label(form, "Label8")).name());
}

QString splitView(const TForm1& form)
{
    return QStringLiteral("'%1' text %2 back %3, SPLIT %4, Timer1 %5, Timer2 %6")
        .arg(label(form, "Label7")->text(), textColor(label(form, "Label7")).name(),
             backgroundColor(label(form, "Label7")).name(), textColor(label(form, "Label1")).name())
        .arg(timer(form, "Timer1")->interval())
        .arg(timer(form, "Timer2")->interval());
}

// The calls of a refresh: "FirstRig" fetched anew before every read.
QStringList withFirstRig(const QStringList& reads)
{
    // For example, {"read VfoAFreq", "read VfoBFreq"} becomes {"FirstRig", "read VfoAFreq",
    // "FirstRig", "read VfoBFreq"}.
    QStringList calls;
    for (const QString& read : reads)
        calls << "FirstRig" << read;
    return calls;
}

// Pixels of the label's area in a grab of the whole window that have exactly this colour.
int pixelsOfColor(const QImage& image, const QWidget* window, const QWidget* label, const QColor& color)
{
    // The grab covers the whole window, so the label's rectangle is moved into window coordinates.
    // QRect's bottom() and right() are the last pixel inside, which is why the loops use <=.
    const QRect area(label->mapTo(window, QPoint(0, 0)), label->size());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // QColor::rgb() always has full alpha, so only the red, green and blue values decide.
            // Only exact matches count, so blended edge pixels are left out.
            if (image.pixelColor(x, y).rgb() == color.rgb())
                ++count;
        }
    }
    return count;
}

// The brightest of the label's pixels in a grab of the whole window, as a grey level.
int brightestPixel(const QImage& image, const QWidget* window, const QWidget* label)
{
    const QRect area(label->mapTo(window, QPoint(0, 0)), label->size());
    int brightest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The brightest channel is used as the grey level: a pure red pixel counts as 255, and
            // one drawn at half brightness stays below 128.
            brightest = std::max({brightest, pixel.red(), pixel.green(), pixel.blue()});
        }
    }
    return brightest;
}

// The frequency readouts, the offset field and the VFO and SPLIT captions, which are all dimmed
// together when the rig is offline.
const char* const kReadoutsAndCaptions[] = {"Label2", "Label6", "Label7", "Label8", "Label1", "Label3"};

int pixelsNotBlack(const QImage& image, const QWidget* window, const QWidget* label)
{
    const QRect area(label->mapTo(window, QPoint(0, 0)), label->size());
    // Every pixel in the area minus the exactly black ones; 0 means the label's area is black
    // throughout.
    return area.width() * area.height() - pixelsOfColor(image, window, label, kBlack);
}

} // namespace

// Test cases for the form's display refresh, each declared here and defined below, with a _data
// function wherever one test runs over several rows.
class TestDisplayRefresh : public QObject {
    Q_OBJECT
private slots:
    void refreshReads_data();
    void refreshReads();
    void frequencies_data();
    void frequencies();
    void vfoCaptions_data();
    void vfoCaptions();
    void unknownVfoStateKeepsLastLook();
    void splitField_data();
    void splitField();
    void failingReadEndsRefresh_data();
    void failingReadEndsRefresh();
    void failureReachesCaller();
    void paramsForOtherRigChangesNothing_data();
    void paramsForOtherRigChangesNothing();
    void paramsForRigOneRefreshes_data();
    void paramsForRigOneRefreshes();
    void statusForAnyRigRefreshesFirstRig_data();
    void statusForAnyRigRefreshesFirstRig();
    void blinkRhythm();
    void refreshKeepsRhythm();
    void offDuringFirstPhaseStopsBlinking();
    void onAgainWaitsInLime();
    void coloursOnScreen();
    void offlineRigIsShownDimmedWithTheReason();
    void minusOfANegativeOffsetIsDrawnInTheLcdFont();
    void statusIsReadFirst_data();
    void statusIsReadFirst();
    void nothingDrawnBeforeTheRigReports_data();
    void nothingDrawnBeforeTheRigReports();
    void frequencyBeyondTheRange_data();
    void frequencyBeyondTheRange();
    void screenshot();
};

void TestDisplayRefresh::refreshReads_data()
{
    QTest::addColumn<std::int32_t>("vfoState");
    QTest::addColumn<std::int32_t>("splitState");
    QTest::addColumn<QStringList>("reads");

    // The expected reads show the refresh's path. It reads A and B, then VfoState once for each
    // state tried until one matches: one read for A alone, two for A receives, three for B
    // receives, four for B alone, and four with no match for unknown. Then it reads SplitState.
    // With split on it reads VfoState once more, followed by the receiving VFO's frequency and
    // then the other. B alone reads no frequencies for the offset.
    const QString a = "read VfoAFreq", b = "read VfoBFreq", vfo = "read VfoState", split = "read SplitState";
    QTest::newRow("A alone, split off") << RigState::VfoAA << RigState::SplitOff << QStringList{a, b, vfo, split};
    QTest::newRow("split, A receives") << RigState::VfoAB << RigState::SplitOn
                                       << QStringList{a, b, vfo, vfo, split, vfo, b, a};
    QTest::newRow("split, B receives") << RigState::VfoBA << RigState::SplitOn
                                       << QStringList{a, b, vfo, vfo, vfo, split, vfo, a, b};
    QTest::newRow("B alone, split on") << RigState::VfoBB << RigState::SplitOn
                                       << QStringList{a, b, vfo, vfo, vfo, vfo, split, vfo};
    QTest::newRow("unknown, split off") << RigState::VfoUnknown << RigState::SplitOff
                                        << QStringList{a, b, vfo, vfo, vfo, vfo, split};
    QTest::newRow("A receives, split off")
        << RigState::VfoAB << RigState::SplitOff << QStringList{a, b, vfo, vfo, split};
}

void TestDisplayRefresh::refreshReads()
{
    QFETCH(std::int32_t, vfoState);
    QFETCH(std::int32_t, splitState);
    QFETCH(QStringList, reads);

    FormFixture f;
    f.create();
    setRig(f.server, 14074000, 14075500, vfoState, splitState);
    // Setup calls are cleared, so only the refresh's own reads are compared.
    f.server->clearCalls();

    f.server->raiseParamsChange(1, RigParam::FreqA);

    QCOMPARE(f.server->calls(), withFirstRig(reads));
    // No message box appears during a successful refresh.
    QCOMPARE(f.boxes.texts(), QStringList());
}

void TestDisplayRefresh::frequencies_data()
{
    QTest::addColumn<std::int32_t>("vfoAHz");
    QTest::addColumn<std::int32_t>("vfoBHz");
    QTest::addColumn<QString>("textA");
    QTest::addColumn<QString>("textB");
    QTest::addColumn<QColor>("colorB");

    // The readout shows whole hundreds of hertz, so 14074000 and 14074005 share the text
    // "14.074.00", yet B still turns yellow because the hertz values differ. Below 10 MHz a space
    // pads the first place: " 7.074.00". Zero shows as " 0".
    QTest::newRow("equal") << 14074000 << 14074000 << "14.074.00"
                           << "14.074.00" << kLime;
    QTest::newRow("same text, 5 Hz apart") << 14074000 << 14074005 << "14.074.00"
                                           << "14.074.00" << kYellow;
    QTest::newRow("different bands") << 7074000 << 14074000 << " 7.074.00"
                                     << "14.074.00" << kYellow;
    QTest::newRow("both zero") << 0 << 0 << " 0"
                               << " 0" << kLime;
}

void TestDisplayRefresh::frequencies()
{
    QFETCH(std::int32_t, vfoAHz);
    QFETCH(std::int32_t, vfoBHz);
    QFETCH(QString, textA);
    QFETCH(QString, textB);
    QFETCH(QColor, colorB);

    FormFixture f;
    TForm1& form = f.create();
    // Start from a yellow B, so a lime row shows the colour going back.
    setRig(f.server, 1, 2, RigState::VfoAA, RigState::SplitOff);
    f.server->raiseStatusChange(1);
    QCOMPARE(textColor(label(form, "Label6")), kYellow);

    setRig(f.server, vfoAHz, vfoBHz, RigState::VfoAA, RigState::SplitOff);
    f.server->raiseStatusChange(1);

    QCOMPARE(label(form, "Label2")->text(), textA);
    QCOMPARE(label(form, "Label6")->text(), textB);
    QCOMPARE(textColor(label(form, "Label6")), colorB);
    QCOMPARE(textColor(label(form, "Label2")), kLime);
}

void TestDisplayRefresh::vfoCaptions_data()
{
    QTest::addColumn<std::int32_t>("vfoState");
    QTest::addColumn<QColor>("colorA");
    QTest::addColumn<QColor>("colorB");

    QTest::newRow("A alone") << RigState::VfoAA << kLime << kRed;
    QTest::newRow("split, A receives") << RigState::VfoAB << kLime << kRed;
    QTest::newRow("split, B receives") << RigState::VfoBA << kRed << kLime;
    QTest::newRow("B alone") << RigState::VfoBB << kRed << kLime;
    // Unknown states leave the layout's colours.
    QTest::newRow("zero") << 0 << kWhite << kRed;
    QTest::newRow("unknown") << RigState::VfoUnknown << kWhite << kRed;
    QTest::newRow("a written value") << RigState::SelectVfoA << kWhite << kRed;
}

void TestDisplayRefresh::vfoCaptions()
{
    QFETCH(std::int32_t, vfoState);
    QFETCH(QColor, colorA);
    QFETCH(QColor, colorB);

    FormFixture f;
    TForm1& form = f.create();
    setRig(f.server, 14074000, 14074000, vfoState, RigState::SplitOff);
    f.server->raiseStatusChange(1);

    QCOMPARE(textColor(label(form, "Label3")), colorA);
    QCOMPARE(textColor(label(form, "Label8")), colorB);
}

void TestDisplayRefresh::unknownVfoStateKeepsLastLook()
{
    FormFixture f;
    TForm1& form = f.create();
    setRig(f.server, 14074000, 14074000, RigState::VfoBB, RigState::SplitOff);
    f.server->raiseStatusChange(1);
    // Zero after B alone: the captions keep B alone's colours and do not return to the layout's.
    f.server->setValue("VfoState", 0);
    f.server->raiseStatusChange(1);

    QCOMPARE(textColor(label(form, "Label3")), kRed);
    QCOMPARE(textColor(label(form, "Label8")), kLime);
}

void TestDisplayRefresh::splitField_data()
{
    QTest::addColumn<std::int32_t>("splitState");
    QTest::addColumn<std::int32_t>("vfoState");
    QTest::addColumn<std::int32_t>("vfoAHz");
    QTest::addColumn<std::int32_t>("vfoBHz");
    QTest::addColumn<QString>("view");

    // While split is on and waiting to blink, the offset is lime on black, the SPLIT caption is
    // red, Timer1 runs at 500 ms and Timer2 shows 0, the value that goes with a timer giving no
    // ticks in offDuringFirstPhaseStopsBlinking.
    const QString blinking = "'%1' text #00ff00 back #000000, SPLIT #ff0000, Timer1 500, Timer2 0";
    QTest::newRow("off") << RigState::SplitOff << RigState::VfoAB << 14074000 << 14075500
                         << "'OFF' text #00ff00 back #000000, SPLIT #00ff00, Timer1 0, Timer2 0";
    // With A receiving, the offset is B minus A: 14075500 - 14074000 = 1500, shown as "1.500 Hz".
    // With B receiving it is A minus B, -1500. A alone, B alone and unknown show "0 Hz".
    QTest::newRow("A receives") << RigState::SplitOn << RigState::VfoAB << 14074000 << 14075500
                                << blinking.arg("1.500 Hz");
    QTest::newRow("B receives") << RigState::SplitOn << RigState::VfoBA << 14074000 << 14075500
                                << blinking.arg("-1.500 Hz");
    QTest::newRow("A alone") << RigState::SplitOn << RigState::VfoAA << 14074000 << 14075500 << blinking.arg("0 Hz");
    QTest::newRow("B alone") << RigState::SplitOn << RigState::VfoBB << 14074000 << 14075500 << blinking.arg("0 Hz");
    QTest::newRow("unknown VFO") << RigState::SplitOn << RigState::VfoUnknown << 14074000 << 14075500
                                 << blinking.arg("0 Hz");
    // Only the SplitOff value means off; 0 and -1 both count as split on.
    QTest::newRow("split state 0 is on") << 0 << RigState::VfoAB << 14074000 << 14075500 << blinking.arg("1.500 Hz");
    QTest::newRow("split state -1 is on") << -1 << RigState::VfoAB << 14074000 << 14075500 << blinking.arg("1.500 Hz");
    // 9000000 - 7000000 = 2000000 still shows as a number, while one hertz more, 2000001, shows
    // "Cross Band!", so exactly 2 MHz is the largest offset shown.
    QTest::newRow("2 MHz up") << RigState::SplitOn << RigState::VfoAB << 7000000 << 9000000
                              << blinking.arg("2.000.000 Hz");
    QTest::newRow("2 MHz down") << RigState::SplitOn << RigState::VfoBA << 7000000 << 9000000
                                << blinking.arg("-2.000.000 Hz");
    QTest::newRow("cross band up") << RigState::SplitOn << RigState::VfoAB << 7000000 << 9000001
                                   << blinking.arg("Cross Band!");
    QTest::newRow("cross band down") << RigState::SplitOn << RigState::VfoBA << 7000000 << 9000001
                                     << blinking.arg("Cross Band!");
    // Far apart and of opposite signs: the difference leaves 32 bits and must not wrap round.
    QTest::newRow("extremes") << RigState::SplitOn << RigState::VfoAB << std::numeric_limits<std::int32_t>::min()
                              << std::numeric_limits<std::int32_t>::max() << blinking.arg("Cross Band!");
}

void TestDisplayRefresh::splitField()
{
    QFETCH(std::int32_t, splitState);
    QFETCH(std::int32_t, vfoState);
    QFETCH(std::int32_t, vfoAHz);
    QFETCH(std::int32_t, vfoBHz);
    QFETCH(QString, view);

    FormFixture f;
    TForm1& form = f.create();
    setRig(f.server, vfoAHz, vfoBHz, vfoState, splitState);
    f.server->raiseStatusChange(1);

    QCOMPARE(splitView(form), view);
    QCOMPARE(f.boxes.texts(), QStringList());
}

void TestDisplayRefresh::failingReadEndsRefresh_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("nth");
    QTest::addColumn<bool>("frequenciesShown");
    QTest::addColumn<bool>("vfoShown");

    // The refresh reads A, B, VfoState x3 (B receives), SplitState, VfoState, A, B.
    QTest::newRow("first rig, first time") << "FirstRig" << 1 << false << false;
    QTest::newRow("VFO A") << "read VfoAFreq" << 1 << false << false;
    QTest::newRow("VFO B") << "read VfoBFreq" << 1 << false << false;
    QTest::newRow("first VFO state") << "read VfoState" << 1 << true << false;
    QTest::newRow("matching VFO state") << "read VfoState" << 3 << true << false;
    QTest::newRow("first rig, in the captions") << "FirstRig" << 5 << true << false;
    QTest::newRow("split state") << "read SplitState" << 1 << true << true;
    QTest::newRow("VFO state for the offset") << "read VfoState" << 4 << true << true;
    QTest::newRow("VFO A for the offset") << "read VfoAFreq" << 2 << true << true;
    QTest::newRow("VFO B for the offset") << "read VfoBFreq" << 2 << true << true;
    QTest::newRow("first rig, last time") << "FirstRig" << 9 << true << true;
}

void TestDisplayRefresh::failingReadEndsRefresh()
{
    QFETCH(QString, call);
    QFETCH(int, nth);
    QFETCH(bool, frequenciesShown);
    QFETCH(bool, vfoShown);

    FormFixture f;
    TForm1& form = f.create();
    setRig(f.server, 14074000, 14074000, RigState::VfoAA, RigState::SplitOff);
    f.server->raiseStatusChange(1);
    const QString frequenciesBefore = frequencyView(form);
    const QString vfoBefore = vfoView(form);
    const QString splitBefore = splitView(form);

    setRig(f.server, 7074000, 7075000, RigState::VfoBA, RigState::SplitOn);
    // The new power caption, "7W", appears only when a refresh runs to its end, so it shows
    // whether the last step was reached.
    f.RigSettings.PwrButtons[1] = "7";
    const QString powerCaptionBefore = button(form, "Button1")->text();
    f.server->clearCalls();
    // Only the nth matching call fails, with this message; the earlier ones succeed.
    f.server->failCall(call, "Rig not responding", nth);
    f.server->raiseParamsChange(1, RigParam::FreqB);

    // Nothing after the failing call: the rest of the refresh did not run.
    QCOMPARE(f.server->calls().last(), call);
    // The error is shown once in a message box, with a full stop added.
    QCOMPARE(f.boxes.texts(), QStringList{"Rig not responding."});
    const QString frequenciesAfter = "A ' 7.074.00', B ' 7.075.00' #ffff00";
    const QString vfoAfter = "VFO-A #ff0000, VFO-B #00ff00";
    QCOMPARE(frequencyView(form), frequenciesShown ? frequenciesAfter : frequenciesBefore);
    QCOMPARE(vfoView(form), vfoShown ? vfoAfter : vfoBefore);
    // The split field is unchanged in every row: it is written only after the last read.
    QCOMPARE(splitView(form), splitBefore);
    QCOMPARE(button(form, "Button1")->text(), powerCaptionBefore); // the power captions come last

    // The next event refreshes everything.
    f.server->clearFailures();
    f.server->raiseParamsChange(1, RigParam::FreqB);
    QCOMPARE(frequencyView(form), frequenciesAfter);
    QCOMPARE(vfoView(form), vfoAfter);
    // B receives, so the offset is A minus B: 7074000 - 7075000 = -1000, shown as "-1.000 Hz".
    QCOMPARE(splitView(form), "'-1.000 Hz' text #00ff00 back #000000, SPLIT #ff0000, Timer1 500, Timer2 0");
    QCOMPARE(button(form, "Button1")->text(), "7W");
}

void TestDisplayRefresh::failureReachesCaller()
{
    FormFixture f;
    TForm1& form = f.create();
    f.server->failCall("read SplitState", "Rig not responding");
    // Called directly, UpdateRigView lets the RigError reach the caller; through an event, the
    // same failure ends as the message box seen above.
    QVERIFY_THROWS_EXCEPTION(RigError, form.display().UpdateRigView());
}

void TestDisplayRefresh::paramsForOtherRigChangesNothing_data()
{
    QTest::addColumn<int>("rigNumber");
    QTest::newRow("rig 2") << 2;
    QTest::newRow("rig 0") << 0;
    QTest::newRow("rig -1") << -1;
}

void TestDisplayRefresh::paramsForOtherRigChangesNothing()
{
    QFETCH(int, rigNumber);

    FormFixture f;
    TForm1& form = f.create();
    setRig(f.server, 14074000, 14075500, RigState::VfoAB, RigState::SplitOn);
    f.server->clearCalls();

    // Parameter events for any rig but 1 are ignored: no reads, and the display keeps the layout's
    // look.
    f.server->raiseParamsChange(rigNumber, RigParam::FreqA);

    QCOMPARE(f.server->calls(), QStringList());
    QCOMPARE(frequencyView(form), "A '00.000.00', B '00.000.00' #00ff00");
    QCOMPARE(vfoView(form), "VFO-A #ffffff, VFO-B #ff0000");
    QCOMPARE(splitView(form), "'UNKNOWN' text #00ff00 back #000000, SPLIT #00ff00, Timer1 0, Timer2 0");
}

void TestDisplayRefresh::paramsForRigOneRefreshes_data()
{
    // Every mask refreshes rig 1 in full, even 0 and all bits set: the bits do not select what is
    // read.
    QTest::addColumn<int>("params");
    QTest::newRow("none") << 0;
    QTest::newRow("frequency A") << RigParam::FreqA;
    QTest::newRow("mode only") << RigParam::ModeUsb;
    QTest::newRow("all bits") << -1;
}

void TestDisplayRefresh::paramsForRigOneRefreshes()
{
    QFETCH(int, params);

    FormFixture f;
    TForm1& form = f.create();
    setRig(f.server, 14074000, 14075500, RigState::VfoAB, RigState::SplitOn);

    f.server->raiseParamsChange(1, params);

    QCOMPARE(frequencyView(form), "A '14.074.00', B '14.075.50' #ffff00");
    QCOMPARE(vfoView(form), "VFO-A #00ff00, VFO-B #ff0000");
    QCOMPARE(label(form, "Label7")->text(), "1.500 Hz");
}

void TestDisplayRefresh::statusForAnyRigRefreshesFirstRig_data()
{
    QTest::addColumn<int>("rigNumber");
    QTest::newRow("rig 1") << 1;
    QTest::newRow("rig 2") << 2;
    QTest::newRow("rig 0") << 0;
}

void TestDisplayRefresh::statusForAnyRigRefreshesFirstRig()
{
    QFETCH(int, rigNumber);

    FormFixture f;
    TForm1& form = f.create();
    setRig(f.server, 14074000, 14075500, RigState::VfoAB, RigState::SplitOn);
    f.server->clearCalls();

    f.server->raiseStatusChange(rigNumber);

    // Unlike a parameter event, a status event for any rig number refreshes the first rig and
    // reads its Status before the values.
    QCOMPARE(f.server->calls().mid(0, 4), (QStringList{"FirstRig", "read Status", "FirstRig", "read VfoAFreq"}));
    QCOMPARE(frequencyView(form), "A '14.074.00', B '14.075.50' #ffff00");
    QCOMPARE(label(form, "Label7")->text(), "1.500 Hz");
}

// Split on at time 0: lime for 500 ms, then black (red background, not painted) and red in turns.
void TestDisplayRefresh::blinkRhythm()
{
    FormFixture f;
    TForm1& form = f.create();
    setRig(f.server, 14074000, 14075500, RigState::VfoAB, RigState::SplitOn);
    const qint64 start = f.clock.nowMs();
    f.server->raiseStatusChange(1);

    // Timer1 runs while the offset waits and in the second phase, Timer2 in the first phase. The
    // phases swap every 500 ms, so the first phase begins at 500, 1500 and 2500, and the second at
    // 1000, 2000 and 3000.
    const QString waiting = "'1.500 Hz' text #00ff00 back #000000, SPLIT #ff0000, Timer1 500, Timer2 0";
    const QString firstPhase = "'1.500 Hz' text #000000 back #ff0000, SPLIT #ff0000, Timer1 0, Timer2 500";
    const QString secondPhase = "'1.500 Hz' text #ff0000 back #000000, SPLIT #ff0000, Timer1 500, Timer2 0";
    const struct {
        qint64 atMs;
        QString view;
    } steps[] = {
        {0, waiting},        {499, waiting},      {500, firstPhase},   {999, firstPhase},
        {1000, secondPhase}, {1499, secondPhase}, {1500, firstPhase},  {2000, secondPhase},
        {2499, secondPhase}, {2500, firstPhase},  {3000, secondPhase},
    };
    for (const auto& step : steps) {
        // Moving the fake clock fires the timers that come due, and each step compares the view at
        // exactly that time.
        f.clock.advanceTo(start + step.atMs);
        QVERIFY2(splitView(form) == step.view,
                 qPrintable(QStringLiteral("at %1 ms: %2").arg(step.atMs).arg(splitView(form))));
    }
}

// Refreshes while split stays on rewrite the offset at once but keep colour and rhythm.
void TestDisplayRefresh::refreshKeepsRhythm()
{
    FormFixture f;
    TForm1& form = f.create();
    setRig(f.server, 14074000, 14075500, RigState::VfoAB, RigState::SplitOn);
    const qint64 start = f.clock.nowMs();
    f.server->raiseStatusChange(1);

    // A refresh while waiting rewrites the offset at once (14076000 - 14074000 = 2000, "2.000
    // Hz"). Timer1 is not started again, so the first phase still begins at 500.
    f.clock.advanceTo(start + 250);
    f.server->setValue("VfoBFreq", 14076000);
    f.server->raiseParamsChange(1, RigParam::FreqB);
    QCOMPARE(splitView(form), "'2.000 Hz' text #00ff00 back #000000, SPLIT #ff0000, Timer1 500, Timer2 0");

    f.clock.advanceTo(start + 500);
    QCOMPARE(textColor(label(form, "Label7")), kBlack);

    // In the first phase a refresh starts Timer1 again; Timer2's tick still comes first.
    f.clock.advanceTo(start + 750);
    f.server->setValue("VfoBFreq", 14077000);
    f.server->raiseParamsChange(1, RigParam::FreqB);
    // Both timers show 500 here, and Timer2's tick at 1000 brings the red phase on time.
    QCOMPARE(splitView(form), "'3.000 Hz' text #000000 back #ff0000, SPLIT #ff0000, Timer1 500, Timer2 500");

    f.clock.advanceTo(start + 999);
    QCOMPARE(textColor(label(form, "Label7")), kBlack);
    f.clock.advanceTo(start + 1000);
    QCOMPARE(textColor(label(form, "Label7")), kRed);
    f.clock.advanceTo(start + 1499);
    QCOMPARE(textColor(label(form, "Label7")), kRed);
    f.clock.advanceTo(start + 1500);
    QCOMPARE(textColor(label(form, "Label7")), kBlack);
    f.clock.advanceTo(start + 2000);
    QCOMPARE(textColor(label(form, "Label7")), kRed);
}

void TestDisplayRefresh::offDuringFirstPhaseStopsBlinking()
{
    FormFixture f;
    TForm1& form = f.create();
    setRig(f.server, 14074000, 14075500, RigState::VfoAB, RigState::SplitOn);
    f.server->raiseStatusChange(1);
    // 600 ms is 100 ms into the first phase, where the text is black.
    f.clock.advance(600);
    QCOMPARE(textColor(label(form, "Label7")), kBlack);

    f.server->setValue("SplitState", RigState::SplitOff);
    f.server->raiseParamsChange(1, RigParam::Split);
    const QString off = "'OFF' text #00ff00 back #000000, SPLIT #00ff00, Timer1 0, Timer2 0";
    QCOMPARE(splitView(form), off);

    // The spies are made after split turns off, so any tick counted comes from a timer that went
    // on running.
    QSignalSpy ticks1(timer(form, "Timer1"), &Timer::timeout);
    QSignalSpy ticks2(timer(form, "Timer2"), &Timer::timeout);
    f.clock.advance(5000);
    QCOMPARE(ticks1.count(), 0);
    QCOMPARE(ticks2.count(), 0);
    QCOMPARE(splitView(form), off);
}

void TestDisplayRefresh::onAgainWaitsInLime()
{
    FormFixture f;
    TForm1& form = f.create();
    setRig(f.server, 14074000, 14075500, RigState::VfoAB, RigState::SplitOn);
    const qint64 start = f.clock.nowMs();
    f.server->raiseStatusChange(1);
    f.clock.advanceTo(start + 1000);
    QCOMPARE(textColor(label(form, "Label7")), kRed);

    // Split goes off in the second phase and comes back on at 1200 with an offset of 14074500 -
    // 14074000 = 500. The wait then starts over in lime, with black at 1700 and red at 2200.
    f.server->setValue("SplitState", RigState::SplitOff);
    f.server->raiseParamsChange(1, RigParam::Split);
    f.clock.advanceTo(start + 1200);
    f.server->setValue("SplitState", RigState::SplitOn);
    f.server->setValue("VfoBFreq", 14074500);
    f.server->raiseParamsChange(1, RigParam::Split);

    QCOMPARE(splitView(form), "'500 Hz' text #00ff00 back #000000, SPLIT #ff0000, Timer1 500, Timer2 0");
    f.clock.advanceTo(start + 1699);
    QCOMPARE(textColor(label(form, "Label7")), kLime);
    f.clock.advanceTo(start + 1700);
    QCOMPARE(textColor(label(form, "Label7")), kBlack);
    f.clock.advanceTo(start + 2200);
    QCOMPARE(textColor(label(form, "Label7")), kRed);
}

// What the operator sees: the label's background colour is never painted.
void TestDisplayRefresh::coloursOnScreen()
{
    FormFixture f;
    // With seven power buttons set, the window has the full layout used in the screenshot.
    f.writeSettingsFile("[PowerButtons]\nPButton1=5\nPButton2=10\nPButton3=20\nPButton4=40\n"
                        "PButton5=60\nPButton6=80\nPButton7=100\n");
    TForm1& form = f.create();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    setRig(f.server, 14074000, 14075500, RigState::VfoAB, RigState::SplitOn);
    f.server->raiseStatusChange(1);
    // The label does not fill its background, so the red background colour of the first phase is
    // never painted.
    QVERIFY(!label(form, "Label7")->autoFillBackground());

    QImage image = form.grab().toImage();
    QVERIFY(pixelsOfColor(image, &form, label(form, "Label7"), kLime) > 0);
    QCOMPARE(pixelsOfColor(image, &form, label(form, "Label7"), kRed), 0);

    f.clock.advance(500); // first phase: black text, red background colour
    image = form.grab().toImage();
    // In the first phase the label's whole area is black, which shows that the red background
    // colour does not reach the screen.
    QCOMPARE(pixelsNotBlack(image, &form, label(form, "Label7")), 0);

    f.clock.advance(500); // second phase
    image = form.grab().toImage();
    QVERIFY(pixelsOfColor(image, &form, label(form, "Label7"), kRed) > 0);
    QCOMPARE(pixelsOfColor(image, &form, label(form, "Label7"), kLime), 0);
}

void TestDisplayRefresh::offlineRigIsShownDimmedWithTheReason()
{
    FormFixture f;
    TForm1& form = f.create();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The brightest grey level of each readout and caption, joined into one string so a mismatch
    // names the label.
    const auto brightness = [&form] {
        const QImage image = form.grab().toImage();
        QStringList levels;
        for (const char* name : kReadoutsAndCaptions)
            levels << QStringLiteral("%1 %2").arg(name).arg(brightestPixel(image, &form, label(form, name)));
        return levels.join(", ");
    };
    const QString bright = "Label2 255, Label6 255, Label7 255, Label8 255, Label1 255, Label3 255";

    // Before the first event the display is as designed.
    QCOMPARE(brightness(), bright);
    QCOMPARE(form.clientArea()->toolTip(), QString());

    setRig(f.server, 14074000, 14075500, RigState::VfoAB, RigState::SplitOn);
    f.server->raiseStatusChange(1);
    const QString values = frequencyView(form) + " / " + vfoView(form) + " / " + splitView(form);
    QCOMPARE(brightness(), bright);

    // The link goes down: the last values stay, drawn dimmed, and the panel says why.
    f.server->setValue("Status", RigStatus::NotResponding);
    f.server->setStatusText("Nothing answers at 127.0.0.1:4532");
    f.server->raiseStatusChange(1);
    QCOMPARE(frequencyView(form) + " / " + vfoView(form) + " / " + splitView(form), values);
    for (const char* name : kReadoutsAndCaptions) {
        QVERIFY2(label(form, name)->isDimmed(), name);
        QVERIFY2(brightestPixel(form.grab().toImage(), &form, label(form, name)) < 128, name);
    }
    QCOMPARE(form.clientArea()->toolTip(), QString("Nothing answers at 127.0.0.1:4532"));
    // The pointer resting on a readout shows the reason.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), label(form, "Label2")->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(label(form, "Label2"), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QString("Nothing answers at 127.0.0.1:4532"));
    QToolTip::hideText();

    // The blinking goes on meanwhile, dimmed.
    f.clock.advance(1000);
    QCOMPARE(textColor(label(form, "Label7")), kRed);

    // Back online: the first fresh values show in their colours, and the tooltip is gone.
    f.server->setValue("Status", RigStatus::Online);
    f.server->setStatusText(QString());
    setRig(f.server, 7074000, 7074000, RigState::VfoAA, RigState::SplitOff);
    f.server->raiseStatusChange(1);
    QCOMPARE(frequencyView(form), "A ' 7.074.00', B ' 7.074.00' #00ff00");
    QCOMPARE(brightness(), bright);
    QCOMPARE(form.clientArea()->toolTip(), QString());
    // Going offline and back never raised a message box.
    QCOMPARE(f.boxes.texts(), QStringList());
}

void TestDisplayRefresh::minusOfANegativeOffsetIsDrawnInTheLcdFont()
{
    FormFixture f;
    TForm1& form = f.create();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    setRig(f.server, 14074000, 14075500, RigState::VfoBA, RigState::SplitOn);
    f.server->raiseStatusChange(1);
    ClickableLabel* offset = label(form, "Label7");
    QCOMPARE(offset->text(), QString("-1.500 Hz"));

    // Drawn as the LCD face's own hyphen (its middle bar) would be: nothing of a fallback font.
    ClickableLabel lcdHyphen(QString::fromUtf8("\u2010") + offset->text().mid(1), form.clientArea());
    lcdHyphen.setGeometry(offset->geometry());
    lcdHyphen.setFont(offset->font());
    lcdHyphen.setAlignment(offset->alignment());
    lcdHyphen.setPalette(offset->palette());
    QCOMPARE(offset->grab().toImage(), lcdHyphen.grab().toImage());
}

void TestDisplayRefresh::statusIsReadFirst_data()
{
    QTest::addColumn<bool>("answeredBefore");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("expected");
    const QStringList values = {"read VfoAFreq", "read VfoBFreq", "read VfoState", "read SplitState"};
    const QString status = "read Status", reason = "read StatusStr";
    // Online reads Status and then the four values. Offline after an answer also reads StatusStr
    // for the reason. Offline before any answer reads only Status and StatusStr.
    QTest::newRow("online") << false << int(RigStatus::Online) << QStringList{status} + values;
    QTest::newRow("offline, having answered")
        << true << int(RigStatus::NotResponding) << QStringList{status} + values + QStringList{reason};
    // Before the rig has answered its values are no values: only the status is read.
    QTest::newRow("offline, never answered") << false << int(RigStatus::NotResponding) << QStringList{status, reason};
}

void TestDisplayRefresh::statusIsReadFirst()
{
    QFETCH(bool, answeredBefore);
    QFETCH(int, status);
    QFETCH(QStringList, expected);
    FormFixture f;
    f.create();
    setRig(f.server, 14074000, 14074000, RigState::VfoAA, RigState::SplitOff);
    // A status event while still online marks the rig as having answered before the status is set.
    if (answeredBefore)
        f.server->raiseStatusChange(1);
    f.server->setValue("Status", status);

    f.server->clearCalls();
    f.server->raiseStatusChange(1);
    QCOMPARE(f.server->calls(), withFirstRig(expected));

    // A parameter change reads the values only: the server reports only what the rig did.
    f.server->clearCalls();
    // A parameter event never reads Status or StatusStr, whatever the status was.
    f.server->raiseParamsChange(1, RigParam::FreqA);
    QCOMPARE(f.server->calls(), withFirstRig({"read VfoAFreq", "read VfoBFreq", "read VfoState", "read SplitState"}));
}

// Until the rig has answered, the server's reads are placeholders (0 Hz, unknown states that
// would read as split on): the panel keeps its first display, dimmed, and says why on hover,
// however many status events come and however long it waits.
void TestDisplayRefresh::nothingDrawnBeforeTheRigReports_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("events");
    QTest::newRow("connecting") << "Connecting to rigctld at 127.0.0.1:4532" << 1;
    QTest::newRow("rig switched off") << "The rig does not answer" << 3;
}

void TestDisplayRefresh::nothingDrawnBeforeTheRigReports()
{
    QFETCH(QString, reason);
    QFETCH(int, events);
    FormFixture f;
    TForm1& form = f.create();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QString firstDisplay = frequencyView(form) + " / " + vfoView(form) + " / " + splitView(form);
    QCOMPARE(firstDisplay, "A '00.000.00', B '00.000.00' #00ff00 / VFO-A #ffffff, VFO-B #ff0000 / "
                           "'UNKNOWN' text #00ff00 back #000000, SPLIT #00ff00, Timer1 0, Timer2 0");

    // What the server reads before the rig answers.
    setRig(f.server, 0, 0, RigState::VfoUnknown, RigState::VfoUnknown);
    f.server->setValue("Status", RigStatus::NotResponding);
    f.server->setStatusText(reason);
    for (int i = 0; i < events; ++i) {
        f.server->raiseStatusChange(1);
        // A second after each event would be enough for a blink phase, if blinking had started.
        f.clock.advance(1000);
    }

    QCOMPARE(frequencyView(form) + " / " + vfoView(form) + " / " + splitView(form), firstDisplay);
    const QImage image = form.grab().toImage();
    // No red in the SPLIT caption: the placeholder split state was not drawn as split on.
    QCOMPARE(pixelsOfColor(image, &form, label(form, "Label1"), kRed), 0);
    for (const char* name : kReadoutsAndCaptions)
        QVERIFY2(label(form, name)->isDimmed(), name);
    QCOMPARE(form.clientArea()->toolTip(), reason);

    // The rig answers: its values show, in their colours.
    f.server->setValue("Status", RigStatus::Online);
    setRig(f.server, 7074000, 7074000, RigState::VfoAA, RigState::SplitOff);
    f.server->raiseStatusChange(1);
    QCOMPARE(frequencyView(form) + " / " + splitView(form),
             "A ' 7.074.00', B ' 7.074.00' #00ff00 / 'OFF' text #00ff00 back #000000, SPLIT #00ff00, Timer1 0, "
             "Timer2 0");
    // The first fresh values also lift the dimming.
    QVERIFY(!label(form, "Label2")->isDimmed());
    QCOMPARE(f.boxes.texts(), QStringList());
}

// A frequency beyond the signed 32-bit hertz the link carries reads as out of range, with
// the frequency on hover: never a number cut to fit. The offset is still worked out from the
// frequencies themselves.
void TestDisplayRefresh::frequencyBeyondTheRange_data()
{
    QTest::addColumn<qint64>("vfoAHz");
    QTest::addColumn<qint64>("vfoBHz");
    QTest::addColumn<int>("vfoState");
    QTest::addColumn<int>("splitState");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("hoverA");
    QTest::addColumn<QString>("hoverB");

    // The hover text shown for a VFO beyond the range, after its frequency.
    const QString beyond = QStringLiteral(" Hz, beyond the 2147483647 Hz the panel can show and tune");
    // A beyond the range shows OVERRANGE. B is yellow because the two frequencies differ, and
    // split off shows "OFF".
    QTest::newRow("A at 4.3 GHz") << qint64(4300000000) << qint64(14074000) << int(RigState::VfoAA)
                                  << int(RigState::SplitOff) << "A 'OVERRANGE', B '14.074.00' #ffff00 / 'OFF'"
                                  << "VFO A is at 4300000000" + beyond << "";
    // B receives, so the offset is A minus B from the full values: 2400001000 - 2400000000 = 1000,
    // shown as "1.000 Hz".
    QTest::newRow("both beyond, 1 kHz split")
        << qint64(2400001000) << qint64(2400000000) << int(RigState::VfoBA) << int(RigState::SplitOn)
        << "A 'OVERRANGE', B 'OVERRANGE' #ffff00 / '1.000 Hz'"
        << "VFO A is at 2400001000" + beyond << "VFO B is at 2400000000" + beyond;
    // 2147483647 is the largest value that still shows as a number. B at 2147483648 shows
    // OVERRANGE, and the offset with A receiving is B minus A = 1, shown as "1 Hz".
    QTest::newRow("B just beyond, split from the top")
        << qint64(2147483647) << qint64(2147483648) << int(RigState::VfoAB) << int(RigState::SplitOn)
        << "A '21.474.8347', B 'OVERRANGE' #ffff00 / '1 Hz'"
        << ""
        << "VFO B is at 2147483648" + beyond;
}

void TestDisplayRefresh::frequencyBeyondTheRange()
{
    QFETCH(qint64, vfoAHz);
    QFETCH(qint64, vfoBHz);
    QFETCH(int, vfoState);
    QFETCH(int, splitState);
    QFETCH(QString, view);
    QFETCH(QString, hoverA);
    QFETCH(QString, hoverB);

    FormFixture f;
    TForm1& form = f.create();
    setRig(f.server, 0, 0, vfoState, splitState);
    // Values above the signed 32-bit maximum go through setOutOfRangeFreq; all others are passed
    // as int32 values.
    const auto setFreq = [&f](const char* property, qint64 hz) {
        if (hz > std::numeric_limits<std::int32_t>::max())
            f.server->setOutOfRangeFreq(property, hz);
        else
            f.server->setValue(property, std::int32_t(hz));
    };
    setFreq("VfoAFreq", vfoAHz);
    setFreq("VfoBFreq", vfoBHz);
    f.server->raiseStatusChange(1);

    QCOMPARE(frequencyView(form) + " / '" + label(form, "Label7")->text() + "'", view);
    QCOMPARE(label(form, "Label2")->toolTip(), hoverA);
    QCOMPARE(label(form, "Label6")->toolTip(), hoverB);
    QCOMPARE(f.boxes.texts(), QStringList());

    // Back in range: the number shows and the hover note is gone.
    setRig(f.server, 14074000, 14074000, RigState::VfoAA, RigState::SplitOff);
    // Both frequency bits together, although any mask refreshes rig 1 in full.
    f.server->raiseParamsChange(1, RigParam::FreqA | RigParam::FreqB);
    QCOMPARE(frequencyView(form), "A '14.074.00', B '14.074.00' #00ff00");
    QCOMPARE(label(form, "Label2")->toolTip(), QString());
    QCOMPARE(label(form, "Label6")->toolTip(), QString());
}

// Saves the README's picture when KESTRUNE_SCREENSHOT_DIR names a folder.
void TestDisplayRefresh::screenshot()
{
    // Without the variable the test is skipped, so ordinary runs write no file.
    const QString folder = qEnvironmentVariable("KESTRUNE_SCREENSHOT_DIR");
    if (folder.isEmpty())
        QSKIP("KESTRUNE_SCREENSHOT_DIR is not set");

    FormFixture f;
    f.writeSettingsFile("[PowerButtons]\nPButton1=5\nPButton2=10\nPButton3=20\nPButton4=40\n"
                        "PButton5=60\nPButton6=80\nPButton7=100\n");
    TForm1& form = f.create();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    setRig(f.server, 14074000, 14075500, RigState::VfoAB, RigState::SplitOn);
    f.server->raiseStatusChange(1);

    // The display is checked first, so the saved picture always shows split on with a 1.500 Hz
    // offset.
    QCOMPARE(frequencyView(form), "A '14.074.00', B '14.075.50' #ffff00");
    QCOMPARE(vfoView(form), "VFO-A #00ff00, VFO-B #ff0000");
    QCOMPARE(textColor(label(form, "Label1")), kRed);
    QCOMPARE(label(form, "Label7")->text(), "1.500 Hz");
    const QString path = folder + QStringLiteral("/split.png");
    QVERIFY2(form.grab().save(path), qPrintable(path));
}

// QTEST_MAIN builds a QApplication, which the widgets, grabs and tooltips in these tests need.
QTEST_MAIN(TestDisplayRefresh)
#include "tst_displayrefresh.moc"
