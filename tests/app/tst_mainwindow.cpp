/*
 * Tests the main panel window, built by FormFixture around a recording fake rig server and
 * recording message boxes, for its layout, fonts, menu, keyboard and mouse handling and the
 * drawing of its power bar. Every test function makes its own fixture and runs create, interact,
 * destroy in that order. Destroying the panel is its end, which writes the settings file, so the
 * file checks come after destroy(). The helpers read the written file back as keys, feed synthetic
 * mouse events, and measure the bar as the screen shows it. Tests that click, type or grab pixels
 * show the window and wait until it is exposed or active first.
 */
#include "fakes/FormFixture.h"
#include "platform/ClickableLabel.h"
#include "platform/ErrorReporter.h"
#include "platform/QtMessageBoxes.h"
#include "platform/Timer.h"
#include "power/PowerController.h"
#include "riglink/TOmniRigX.h"
#include "settings/RigSettings.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

namespace {

// The keys of a settings file, "Section/Key=value", in file order.
QStringList settingsKeys(const QString& path)
{
    // Keys that come before any section header get an empty section, as "/Key=value". Blank lines
    // and lines without '=' (such as ";" notes) are dropped, so the list compares keys and values
    // but not notes or layout.
    QStringList keys;
    QString section;
    // Splitting on '\n' and then trimming each line also strips the '\r' of CRLF files, so both
    // line endings give the same keys.
    for (const QByteArray& rawLine : readFile(path).split('\n')) {
        const QString line = QString::fromLatin1(rawLine).trimmed();
        // Example: "[Position]" sets section to "Position", and a later "Left=500" becomes
        // "Position/Left=500".
        if (line.startsWith('[') && line.endsWith(']'))
            section = line.mid(1, line.size() - 2);
        else if (line.contains('='))
            keys.append(section + '/' + line);
    }
    return keys;
}

// The fifteen keys, in file order, that a panel writes when it starts without a settings file and
// then ends. Every preset here is 100 W. Tests compare whole files against this list, or the count
// 15.
const QStringList kDefaultKeys = {
    "PowerCMD/SetHeader=EX048",  "PowerCMD/GetHeader=EX048",  "PowerCMD/Terminator=;",     "PowerCMD/StrLen=9",
    "Split/Inverted=1",          "PowerButtons/PButton1=100", "PowerButtons/PButton2=100", "PowerButtons/PButton3=100",
    "PowerButtons/PButton4=100", "PowerButtons/PButton5=100", "PowerButtons/PButton6=100", "PowerButtons/PButton7=100",
    "Position/Left=500",         "Position/Top=200",          "Position/OnTop=0",
};

// Delivers one synthetic mouse event straight to the widget with sendEvent, so the widget has
// handled it before the call returns and positions can be compared at once.
void sendMouse(QWidget* target, QEvent::Type type, QPoint localPos, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF global = target->mapToGlobal(QPointF(localPos));
    // The held buttons after the event: none once released, and the given button during a press or
    // a move, so a move sent between press and release reads as a drag.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    // A move has no triggering button, only the set of held ones.
    QMouseEvent event(type, QPointF(localPos), global, type == QEvent::MouseMove ? Qt::NoButton : button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// How many pixels of a row of the bar, as it stands on the screen, are filled.
int filledWidthOnScreen(TForm1& form)
{
    QProgressBar* bar = powerBar(form);
    // grabWindow reads what the screen shows for the panel's window, not a fresh render of the
    // widget, so a value that never reached the screen would count as unfilled; the window must be
    // exposed first.
    const QImage screen = form.screen()->grabWindow(form.winId()).toImage();
    // The grabbed image is in the form's coordinates, so the bar's origin is mapped into the form
    // before sampling its middle row.
    const QPoint origin = bar->mapTo(&form, QPoint(0, 0));
    int filled = 0;
    for (int x = 0; x < bar->width(); ++x) {
        // The fill is the highlight's blue; the empty groove is white and grey.
        const QColor pixel = screen.pixelColor(origin.x() + x, origin.y() + bar->height() / 2);
        // A pixel counts as fill when its blue exceeds its red by more than 60; white and grey
        // have equal channels and give 0.
        if (pixel.blue() - pixel.red() > 60)
            ++filled;
    }
    return filled;
}

} // namespace

// Qt Test runs these slots in declaration order, and a slot with a _data partner runs once for
// each row of that table.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // Layout, fonts, captions, focus order and menu of a freshly created panel.
    void controlsHaveTheirPlaces_data();
    void controlsHaveTheirPlaces();
    void selfSizingLabelsKeepTheirLeftEdge_data();
    void selfSizingLabelsKeepTheirLeftEdge();
    void windowIsABlackFramelessPanel();
    void controlsHaveTheirFontsAndColours_data();
    void controlsHaveTheirFontsAndColours();
    void buttonsCarryTagsAndTabOrder();
    void powerBarStartsEmptyWithItsHint();
    void popupMenuHasItsItems();

    // Creation, the settings file read at the start and written at the end, and the menu items
    // that act on the server or on dialogs.
    void creationConnectsAndStartsThePowerTimers();
    void creationRegistersTheFontAndWritesNoFile();
    void firstStartWithoutServerLeavesDefaultSettings_data();
    void firstStartWithoutServerLeavesDefaultSettings();
    void orderlyEndRewritesEveryKey();
    void badPowerValueKeepsTheOperatorsFile();
    void symlinkNamedLikeTheFontFileIsLeftAlone();
    void settingsPlaceTheWindow();
    void alwaysOnTopTogglesAndIsStored();
    void serverErrorFromMenuIsShownAndWindowGoesOn();
    void settingsItemShowsOrRaisesTheDialog();

    // Mouse dragging, keyboard use, the settings dialog and the order of steps at the end.
    void pressOnBackgroundDragsTheWindow();
    void quickClickOnBackgroundDoesNotMoveTheWindow();
    void nativeWaylandKeepsTheFilesPlace();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void shiftF10OpensTheMenu();
    void minimisedSettingsDialogComesBack();
    void endStopsTimersAndRigLinkBeforeAFailedSaveIsShown();
    void pressOnControlsDoesNotDrag_data();
    void pressOnControlsDoesNotDrag();
    void exitClosesTheWindow();

    // Behaviour that needs a shown window: the right-click menu, the drawn bar and its hint,
    // message boxes, and a refused save.
    void menuOpensOnARightClickAnywhere_data();
    void menuOpensOnARightClickAnywhere();
    void leftClickOnALabelOpensNoMenu();
    void powerBarShowsEveryChangeOnScreen();
    void powerBarHintShowsWhileThePanelIsInactive();
    void boxesShowPlainTextAboveThePanel_data();
    void boxesShowPlainTextAboveThePanel();
    void refusedSaveAtTheEndIsShown();

    // Skipped unless an output folder is named in the environment.
    void screenshot();
};

void TestMainWindow::controlsHaveTheirPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // The bar spans the whole 281-pixel width of the client area.
    QTest::newRow("ProgressBar1") << "ProgressBar1" << QRect(0, 0, 281, 9);
    // Each power button is 41 wide at a 40-pixel pitch, so neighbours share a one-pixel column and
    // Button7 ends at 240 + 41 = 281, the bar's width.
    QTest::newRow("Button1") << "Button1" << QRect(0, 8, 41, 17);
    QTest::newRow("Button2") << "Button2" << QRect(40, 8, 41, 17);
    QTest::newRow("Button3") << "Button3" << QRect(80, 8, 41, 17);
    QTest::newRow("Button4") << "Button4" << QRect(120, 8, 41, 17);
    QTest::newRow("Button5") << "Button5" << QRect(160, 8, 41, 17);
    QTest::newRow("Button6") << "Button6" << QRect(200, 8, 41, 17);
    QTest::newRow("Button7") << "Button7" << QRect(240, 8, 41, 17);
    // The step buttons overlap by one pixel as well: 0–73, 72–137, 136–209, 208–281.
    QTest::newRow("Button8") << "Button8" << QRect(0, 56, 73, 17);
    QTest::newRow("Button9") << "Button9" << QRect(72, 56, 65, 17);
    QTest::newRow("Button10") << "Button10" << QRect(136, 56, 73, 17);
    QTest::newRow("Button11") << "Button11" << QRect(208, 56, 73, 17);
    // Label7's whole geometry is checked because its size is fixed; the self-sizing labels are
    // checked by position only, in the next test.
    QTest::newRow("Label7 (fixed size)") << "Label7" << QRect(200, 27, 81, 9);
}

void TestMainWindow::controlsHaveTheirPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    FormFixture f;
    TForm1& form = f.create();
    auto* control = form.findChild<QWidget*>(name);
    QVERIFY(control);
    // Positions are relative to the client area, which sits inside the frame, so a control
    // parented to the form itself would be offset by the inset.
    QCOMPARE(control->parentWidget(), form.clientArea());
    QCOMPARE(control->geometry(), geometry);
}

void TestMainWindow::selfSizingLabelsKeepTheirLeftEdge_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<QString>("text");
    // Each row gives a label's starting caption; the frequency readouts start at zero.
    QTest::newRow("Label2") << "Label2" << QPoint(40, 30) << "00.000.00";
    QTest::newRow("Label6") << "Label6" << QPoint(200, 40) << "00.000.00";
    QTest::newRow("Label8") << "Label8" << QPoint(164, 43) << "VFO-B";
    QTest::newRow("Label1") << "Label1" << QPoint(164, 25) << "SPLIT";
    QTest::newRow("Label3") << "Label3" << QPoint(0, 43) << "VFO-A";
}

void TestMainWindow::selfSizingLabelsKeepTheirLeftEdge()
{
    QFETCH(QString, name);
    QFETCH(QPoint, topLeft);
    QFETCH(QString, text);
    FormFixture f;
    TForm1& form = f.create();
    auto* label = form.findChild<ClickableLabel*>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->pos(), topLeft);
    // At creation each label is exactly as large as its text needs.
    QCOMPARE(label->size(), label->sizeHint());

    const QSize before = label->size();
    // Doubling the caption must widen the label to the right while its top-left stays put.
    label->setCaption(text + text);
    QCOMPARE(label->pos(), topLeft);
    QVERIFY(label->width() > before.width());
}

void TestMainWindow::windowIsABlackFramelessPanel()
{
    FormFixture f;
    TForm1& form = f.create();
    QCOMPARE(form.objectName(), QString("Form1"));
    QCOMPARE(form.windowTitle(), QString("Kestrune 1.02"));
    QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
    // 281 is the width of the bar and button rows; 73 is the bottom of the step buttons, 56 + 17.
    QCOMPARE(form.clientArea()->size(), QSize(281, 73));
    // The thin frame surrounds the client area evenly.
    const QPoint inset = form.clientArea()->pos();
    QVERIFY(inset.x() > 0 && inset.x() <= 4);
    // Example: with an inset of 2 the form must be 285 × 77.
    QCOMPARE(form.size(), QSize(281 + 2 * inset.x(), 73 + 2 * inset.y()));
    QCOMPARE(form.clientArea()->palette().color(QPalette::Window), QColor(Qt::black));
    QVERIFY(form.clientArea()->autoFillBackground());
    QVERIFY(!form.windowIcon().isNull());
    QCOMPARE(form.windowIcon().availableSizes().size(), 6);
}

void TestMainWindow::controlsHaveTheirFontsAndColours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("textColor");
    const QColor lime(0, 255, 0), red(255, 0, 0), white(255, 255, 255);
    QTest::newRow("Label2") << "Label2"
                            << "VerODU_ZIZ" << 29 << true << lime;
    QTest::newRow("Label6") << "Label6"
                            << "VerODU_ZIZ" << 17 << true << lime;
    QTest::newRow("Label7") << "Label7"
                            << "VerODU_ZIZ" << 11 << true << lime;
    QTest::newRow("Label8") << "Label8"
                            << "Segoe UI" << 11 << true << red;
    QTest::newRow("Label1") << "Label1"
                            << "Segoe UI" << 11 << true << lime;
    QTest::newRow("Label3") << "Label3"
                            << "Segoe UI" << 11 << true << white;
    // Buttons carry an invalid colour, so only the labels have their palette checked; buttons keep
    // the style's colours.
    QTest::newRow("Button1") << "Button1"
                             << "Segoe UI" << 11 << false << QColor();
    QTest::newRow("Button11") << "Button11"
                              << "Segoe UI" << 11 << false << QColor();
}

void TestMainWindow::controlsHaveTheirFontsAndColours()
{
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(QColor, textColor);
    FormFixture f;
    TForm1& form = f.create();
    auto* control = form.findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->font().family(), family);
    // pixelSize() returns -1 for a font set in points, so this also checks that the fonts are set
    // in pixels.
    QCOMPARE(control->font().pixelSize(), pixelSize);
    QCOMPARE(control->font().bold(), bold);
    if (textColor.isValid()) {
        QCOMPARE(control->palette().color(QPalette::WindowText), textColor);
        QVERIFY(!control->autoFillBackground()); // transparent labels never paint a background
    }
}

void TestMainWindow::buttonsCarryTagsAndTabOrder()
{
    FormFixture f;
    TForm1& form = f.create();
    const QList<QPushButton*> buttons = {button(form, "Button1"),  button(form, "Button2"), button(form, "Button3"),
                                         button(form, "Button4"),  button(form, "Button5"), button(form, "Button6"),
                                         button(form, "Button7"),  button(form, "Button8"), button(form, "Button9"),
                                         button(form, "Button10"), button(form, "Button11")};
    // Captions in button order: the seven presets from 5 to 100 W, then the four frequency steps.
    const QStringList captions = {"5W",   "10W",      "20W",       "40W",      "60W",     "80W",
                                  "100W", "<< -1kHz", "< -100 Hz", "100Hz+ >", "1kHz+ >>"};
    for (int i = 0; i < buttons.size(); ++i) {
        QCOMPARE(buttons[i]->text(), captions[i]);
        // Only the seven power buttons carry Tags 1 to 7, by position. The step buttons read 0,
        // which toInt() would also give for a missing property.
        QCOMPARE(buttons[i]->property("Tag").toInt(), i < 7 ? i + 1 : 0);
        QVERIFY(buttons[i]->toolTip().isEmpty()); // hints are off for the window
        // Tab order follows the visual order from Button1 through Button11, then moves on to the
        // bar.
        if (i > 0)
            QCOMPARE(buttons[i - 1]->nextInFocusChain(), buttons[i]);
    }
    QCOMPARE(button(form, "Button11")->nextInFocusChain(), powerBar(form));
}

void TestMainWindow::powerBarStartsEmptyWithItsHint()
{
    FormFixture f;
    TForm1& form = f.create();
    QCOMPARE(powerBar(form)->minimum(), 0);
    // The bar works in ten-thousandths, and 0 means nothing has been read yet; the "Hint" tooltip
    // stays until the first reading replaces it.
    QCOMPARE(powerBar(form)->maximum(), 10000);
    QCOMPARE(powerBar(form)->value(), 0);
    QCOMPARE(powerBar(form)->toolTip(), QString("Hint"));
}

// The four items of the panel's menu in their order and places, the keyboard's ways to the
// captions' clicks and the colour-blind cue before "Exit".
void TestMainWindow::popupMenuHasItsItems()
{
    FormFixture f;
    TForm1& form = f.create();
    const QList<QAction*> actions = form.findChild<QMenu*>("PopupMenu1")->actions();
    QStringList texts;
    for (QAction* action : actions)
        texts << (action->isSeparator() ? "-" : action->text() + ' ' + action->shortcut().toString());
    const QStringList expected = {
        "Always on top ",         "Rig server settings ", "Settings ",         "-", "Receive on VFO A Alt+A",
        "Receive on VFO B Alt+B", "Split off Alt+S",      "Colour-blind cue ", "-", "Exit "};
    QCOMPARE(texts, expected);
    QCOMPARE(actions[0], menuItem(form, "OnTop1"));
    QVERIFY(menuItem(form, "ColourCue1")->isCheckable());
    QVERIFY(!menuItem(form, "ColourCue1")->isChecked());
    // With CustomContextMenu, Qt emits customContextMenuRequested for a right-click instead of
    // sending a context-menu event.
    QCOMPARE(form.contextMenuPolicy(), Qt::CustomContextMenu);
}

void TestMainWindow::creationConnectsAndStartsThePowerTimers()
{
    FormFixture f;
    TForm1& form = f.create();
    QVERIFY(form.rigServer().server()); // connected
    QVERIFY(f.server);
    // Creation makes exactly one call on the fake server, the connect.
    QCOMPARE(f.server->calls(), QStringList{"connect"});
    // The two named timers run from creation at 300 and 2000 ms. Timer1 and Timer2 read 0, which
    // these tests treat as stopped (see the end test below).
    QCOMPARE(timer(form, "DelayedAskTxPWR")->interval(), 300);
    QCOMPARE(timer(form, "CustomValidTimer")->interval(), 2000);
    QCOMPARE(timer(form, "Timer1")->interval(), 0);
    QCOMPARE(timer(form, "Timer2")->interval(), 0);
    // A good start shows no box.
    QVERIFY(f.boxes.shown().isEmpty());
    // The server's events reach the window once connected.
    QCOMPARE(f.RigSettings.GetHeader, QByteArray("EX048"));
}

void TestMainWindow::creationRegistersTheFontAndWritesNoFile()
{
    FormFixture f;
    f.create();
    // The registered font family is present only while a panel exists.
    QVERIFY(QFontDatabase::families().contains("VerODU_ZIZ"));
    // Nothing lands in the folder the program was started from.
    QCOMPARE(QDir(f.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());

    // After the end the font is unregistered, and the written settings file is the only entry in
    // the folder.
    f.destroy();
    QVERIFY(!QFontDatabase::families().contains("VerODU_ZIZ")); // no longer registered
    QCOMPARE(QDir(f.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"RedIzerozi.ini"});
}

void TestMainWindow::firstStartWithoutServerLeavesDefaultSettings_data()
{
    QTest::addColumn<QString>("error");
    // Two kinds of server error; each must reach the box word for word.
    QTest::newRow("rigctld missing") << QStringLiteral("rigctld is not installed (Debian package libhamlib-utils)");
    QTest::newRow("another error") << QStringLiteral("The rig-control server could not be created");
}

void TestMainWindow::firstStartWithoutServerLeavesDefaultSettings()
{
    QFETCH(QString, error);
    FormFixture f;
    // The fake server refuses the connection with this text.
    f.failConnection(error);
    TForm1& form = f.create();
    form.show();
    QVERIFY(f.boxes.recordedSoFar().isEmpty()); // shown by the event loop, once created
    // Exactly one box appears, so nothing else complains while the rest of the creation runs.
    QCOMPARE(f.boxes.shown().size(), 1);
    // The server's own error, as it is.
    QCOMPARE(f.boxes.shown()[0].text, error);
    QCOMPARE(f.boxes.shown()[0].caption, QString("Kestrune 1.02"));
    QCOMPARE(f.boxes.shown()[0].icon, MessageBoxes::Icon::None);
    // The rest of the creation sequence still runs, and the panel closes once the box has.
    QCOMPARE(timer(form, "DelayedAskTxPWR")->interval(), 300);
    QCOMPARE(timer(form, "CustomValidTimer")->interval(), 2000);
    QVERIFY(!form.isVisible());

    f.destroy();
    // Even with no server, the end writes the complete default file, key for key and in order.
    QCOMPARE(settingsKeys(f.settingsPath()), kDefaultKeys);
}

void TestMainWindow::orderlyEndRewritesEveryKey()
{
    FormFixture f;
    // "$10" comes back as 16, so it is read as hex. PButton1 keeps a leading zero, Extra is a key
    // the panel has no use for, and a note line comes first.
    f.writeSettingsFile("; the operator's note\n[PowerCMD]\nStrLen=$10\n[PowerButtons]\nPButton1=050\n"
                        "Extra=kept\n[Position]\nLeft=10\nTop=20\n");
    TForm1& form = f.create();
    QCOMPARE(form.pos(), QPoint(10, 20));
    form.move(30, 40);
    f.destroy();

    const QByteArray text = readFile(f.settingsPath());
    // The note survives as the first line.
    QVERIFY(text.startsWith("; the operator's note\n"));
    const QStringList keys = settingsKeys(f.settingsPath());
    QVERIFY(keys.contains("PowerButtons/Extra=kept"));
    // The value read as 16 is written back in decimal, and the preset comes back as "050".
    QVERIFY(keys.contains("PowerCMD/StrLen=16"));
    QVERIFY(keys.contains("PowerButtons/PButton1=050"));
    QVERIFY(keys.contains("Position/Left=30"));
    QVERIFY(keys.contains("Position/Top=40"));
    // 16 keys: the 15 the panel writes plus the operator's Extra.
    QCOMPARE(keys.size(), 16);
}

void TestMainWindow::badPowerValueKeepsTheOperatorsFile()
{
    FormFixture f;
    // CRLF line endings and the bad value "abc" in PButton3.
    const QByteArray original = "[PowerCMD]\r\nSetHeader=PC\r\n[PowerButtons]\r\nPButton1=5\r\nPButton2=10\r\n"
                                "PButton3=abc\r\n[Position]\r\nLeft=1\r\nTop=2\r\nOnTop=1\r\n";
    f.writeSettingsFile(original);
    TForm1& form = f.create();
    // The bad value stops creation with a single error box that names the value.
    QCOMPARE(f.boxes.texts(), QStringList{"'abc' is not a valid integer value."});
    QCOMPARE(f.boxes.shown()[0].icon, MessageBoxes::Icon::Error);
    // The creation steps after the settings did not run.
    QVERIFY(!form.rigServer().server()); // never connected
    QCOMPARE(timer(form, "DelayedAskTxPWR")->interval(), 0);
    // Neither the file's place (1, 2) nor its OnTop=1 was applied, because the steps after reading
    // the settings never ran.
    QCOMPARE(form.pos(), QPoint(958, 220));
    QVERIFY(!form.onTopChecked());
    // A click that needs the rig now reports the missing link instead of crashing.
    menuItem(form, "OmniRigsettings1")->trigger();
    // The click added exactly one box to the first one.
    QCOMPARE(f.boxes.shown().size(), 2);

    f.destroy();
    // The file is left byte for byte, CRLF included.
    QCOMPARE(readFile(f.settingsPath()), original);
}

void TestMainWindow::symlinkNamedLikeTheFontFileIsLeftAlone()
{
    // An old program version wrote its font beside whatever folder it was started from; a
    // link of that name (to a file the operator cares about) must be neither followed nor
    // replaced.
    FormFixture f;
    const QString target = QDir(f.folder()).filePath("precious.txt");
    QFile precious(target);
    QVERIFY(precious.open(QIODevice::WriteOnly));
    precious.write("the operator's own file\n");
    precious.close();
    // The link is in place before creation, so creation meets it.
    const QString link = QDir(f.folder()).filePath("Font.ks");
    QVERIFY(QFile::link(target, link));

    TForm1& form = f.create();
    QVERIFY(f.boxes.shown().isEmpty());
    QVERIFY(QFontDatabase::families().contains("VerODU_ZIZ"));
    // The link still points to the same target, and the target keeps its content both while the
    // panel runs and after its end.
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    QCOMPARE(readFile(target), QByteArray("the operator's own file\n"));
    QVERIFY(form.rigServer().server()); // connected
    f.destroy();
    QCOMPARE(readFile(target), QByteArray("the operator's own file\n"));
}

void TestMainWindow::settingsPlaceTheWindow()
{
    FormFixture f;
    // Left=-3000 is taken as it is, Top=0x10 is read as hex 16, and OnTop=-1 turns the option on.
    f.writeSettingsFile("[Position]\nLeft=-3000\nTop=0x10\nOnTop=-1\n");
    TForm1& form = f.create();
    QCOMPARE(form.pos(), QPoint(-3000, 16));
    // The stored state, the menu check and the window flag all agree.
    QVERIFY(form.onTopChecked());
    QVERIFY(menuItem(form, "OnTop1")->isChecked());
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
}

void TestMainWindow::alwaysOnTopTogglesAndIsStored()
{
    // The file saved at the end of the first panel seeds the second panel.
    QByteArray saved;
    {
        FormFixture f;
        TForm1& form = f.create();
        form.show();
        QVERIFY(!(form.windowFlags() & Qt::WindowStaysOnTopHint));
        menuItem(form, "OnTop1")->trigger();
        QVERIFY(form.onTopChecked());
        QVERIFY(menuItem(form, "OnTop1")->isChecked());
        QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(form.isVisible()); // changing the flag must not leave the window hidden

        menuItem(form, "OnTop1")->trigger();
        QVERIFY(!form.onTopChecked());
        QVERIFY(!menuItem(form, "OnTop1")->isChecked());
        QVERIFY(!(form.windowFlags() & Qt::WindowStaysOnTopHint));

        // A third trigger turns the option back on, so the saved file holds OnTop on together with
        // the new place.
        menuItem(form, "OnTop1")->trigger();
        form.move(321, 123);
        f.destroy();
        saved = readFile(f.settingsPath());
    }
    FormFixture next;
    // A new panel started from that file restores both.
    next.writeSettingsFile(saved);
    TForm1& form = next.create();
    QVERIFY(form.onTopChecked());
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(form.pos(), QPoint(321, 123));
}

void TestMainWindow::serverErrorFromMenuIsShownAndWindowGoesOn()
{
    FormFixture f;
    TForm1& form = f.create();
    // Only the server's write of ServerDialogVisible fails, with this message.
    f.server->failCall("write ServerDialogVisible", "Server dialog unavailable");
    menuItem(form, "OmniRigsettings1")->trigger();
    // The box shows the server's message with a full stop added, under the window's title.
    QCOMPARE(f.boxes.texts(), QStringList{"Server dialog unavailable."});
    QCOMPARE(f.boxes.shown()[0].caption, QString("Kestrune 1.02"));

    // Once failures are cleared, the same item writes ServerDialogVisible 1 and no second box
    // appears.
    f.server->clearFailures();
    menuItem(form, "OmniRigsettings1")->trigger();
    QCOMPARE(f.server->rigCalls().last(), QString("write ServerDialogVisible 1"));
    QCOMPARE(f.boxes.shown().size(), 1);
}

void TestMainWindow::settingsItemShowsOrRaisesTheDialog()
{
    FormFixture f;
    TForm1& form = f.create();
    // A parentless dialog stands in as the settings dialog, and its child marks whether the same
    // widget survives.
    QWidget dialog(nullptr, Qt::Dialog);
    auto* edit = new QWidget(&dialog);
    form.setSettingsDialog(&dialog);
    menuItem(form, "Settings1")->trigger();
    QVERIFY(dialog.isVisible());
    edit->setProperty("typed", true);
    menuItem(form, "Settings1")->trigger();
    QVERIFY(dialog.isVisible());
    // The second trigger only shows or raises the existing dialog, so the mark set between the two
    // triggers is still there.
    QVERIFY(edit->property("typed").toBool());
    dialog.hide();
}

void TestMainWindow::pressOnBackgroundDragsTheWindow()
{
    FormFixture f;
    TForm1& form = f.create();
    form.move(100, 100);
    form.show();
    // Positions are compared only after the window is exposed, once the window system has placed
    // it.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QPoint start = form.pos();
    QWidget* background = form.clientArea();
    const QPoint press(5, 30); // bare black surface, left of the VFO A readout
    // childAt returns null only on bare background, so the press lands on the client area itself.
    QCOMPARE(background->childAt(press), nullptr);

    sendMouse(background, QEvent::MouseButtonPress, press);
    sendMouse(background, QEvent::MouseMove, press + QPoint(40, 25));
    sendMouse(background, QEvent::MouseButtonRelease, press + QPoint(40, 25));
    // The window moves by exactly the pointer's travel, (40, 25).
    QCOMPARE(form.pos(), start + QPoint(40, 25));

    // After the release, moving the pointer no longer moves the window.
    sendMouse(background, QEvent::MouseMove, press + QPoint(90, 90));
    QCOMPARE(form.pos(), start + QPoint(40, 25));
}

// Press and release in one place, or with a tremble of the hand: no move starts, and the
// pointer moving afterwards does not carry the window along.
void TestMainWindow::quickClickOnBackgroundDoesNotMoveTheWindow()
{
    FormFixture f;
    TForm1& form = f.create();
    form.move(100, 100);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QPoint start = form.pos();
    QWidget* background = form.clientArea();
    const QPoint press(5, 30);
    sendMouse(background, QEvent::MouseButtonPress, press);
    // A one-pixel move is too small to start a move.
    sendMouse(background, QEvent::MouseMove, press + QPoint(1, 0));
    sendMouse(background, QEvent::MouseButtonRelease, press + QPoint(1, 0));
    QCOMPARE(form.pos(), start);
    sendMouse(background, QEvent::MouseMove, press + QPoint(60, 40));
    QCOMPARE(form.pos(), start);
}

// Where the desktop alone places windows (native Wayland), the window reads its place as
// 0,0: the end keeps the place the file held, and still stores the rest.
void TestMainWindow::nativeWaylandKeepsTheFilesPlace()
{
    FormFixture f;
    f.writeSettingsFile("[Position]\nLeft=-30\nTop=700\nOnTop=0\n");
    TForm1& form = f.create();
    // With setPlaceReadsBack(false) the panel acts as if its own position cannot be read.
    form.setPlaceReadsBack(false);
    form.move(0, 0);
    menuItem(form, "OnTop1")->trigger();
    f.destroy();
    const QStringList keys = settingsKeys(f.settingsPath());
    // On failure, QVERIFY2 prints every key. The place must be the file's (-30, 700), not (0, 0).
    QVERIFY2(keys.contains("Position/Left=-30") && keys.contains("Position/Top=700"), qPrintable(keys.join(' ')));
    // The OnTop change made during the run is still stored.
    QVERIFY(keys.contains("Position/OnTop=1"));
}

void TestMainWindow::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Return on a power button") << "Button1" << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
    QTest::newRow("keypad Enter on a step button") << "Button11" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
    QTest::newRow("Space, as before") << "Button8" << int(Qt::Key_Space) << int(Qt::NoModifier) << 1;
    // Ctrl+Return must not count as a press, while Space and plain or keypad Enter do.
    QTest::newRow("Ctrl+Return is no press") << "Button8" << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
}

void TestMainWindow::enterPressesTheFocusedButton()
{
    QFETCH(QString, name);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, clicks);
    FormFixture f;
    TForm1& form = f.create();
    form.show();
    // Key events reach the focused widget only in the active window, so the test waits for
    // activation.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QPushButton* target = button(form, name.toLatin1().constData());
    target->setFocus();
    QSignalSpy clicked(target, &QPushButton::clicked);
    // The table stores keys and modifiers as int; they are cast back to Qt's types here.
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // QSignalSpy counts every clicked signal, so a double press would show as 2.
    QCOMPARE(clicked.count(), clicks);
}

void TestMainWindow::shiftF10OpensTheMenu()
{
    FormFixture f;
    TForm1& form = f.create();
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QPushButton* focused = button(form, "Button3");
    focused->setFocus();
    auto* menu = form.findChild<QMenu*>("PopupMenu1");
    QVERIFY(menu);
    QTest::keyClick(focused, Qt::Key_F10, Qt::ShiftModifier);
    // The popup opens asynchronously, so QTRY polls for it.
    QTRY_VERIFY(menu->isVisible());
    // Beside the button that has the focus, as the menu key opens it.
    QVERIFY(menu->geometry().contains(focused->mapToGlobal(focused->rect().center()) + QPoint(1, 1)));
    menu->close();
    // F10 alone opens nothing.
    QTest::keyClick(focused, Qt::Key_F10);
    QVERIFY(!menu->isVisible());
}

void TestMainWindow::minimisedSettingsDialogComesBack()
{
    FormFixture f;
    TForm1& form = f.create();
    form.show();
    // Parented to the form, so the test can minimise the dialog by itself.
    QWidget dialog(&form, Qt::Dialog);
    form.setSettingsDialog(&dialog);
    menuItem(form, "Settings1")->trigger();
    QVERIFY(dialog.isVisible());
    dialog.showMinimized();
    // Minimising may take effect later, so QTRY waits for the state.
    QTRY_VERIFY(dialog.isMinimized());
    menuItem(form, "Settings1")->trigger();
    // A second trigger brings the dialog back rather than leaving it minimised.
    QTRY_VERIFY(!dialog.isMinimized());
    QVERIFY(dialog.isVisible());
}

// A save that fails at the end is reported while nothing else runs: the timers are stopped
// and the rig link is gone, so no tick polls and no rig event redraws the panel under the box.
void TestMainWindow::endStopsTimersAndRigLinkBeforeAFailedSaveIsShown()
{
    FormFixture f;
    TForm1& form = f.create();
    QVERIFY(QDir().mkpath(f.settingsPath())); // a folder stands where the file goes
    // The four timers and those of the names told to assistive technology: none may run.
    const QList<Timer*> timers = form.findChildren<Timer*>();
    // Each of the four named timers must be among the Timer children that the hook scans.
    for (const char* name : {"DelayedAskTxPWR", "CustomValidTimer", "Timer1", "Timer2"})
        QVERIFY(timers.contains(timer(form, name)));
    QStringList runningWhileOpen;
    bool rigLinkWhileOpen = true;
    // QPointer clears itself when the rig-link object is deleted, which lets the hook tell whether
    // the link is gone.
    QPointer<TOmniRigX> rigServer = &form.rigServer();
    // whileOpen runs while the box is open. It records every timer that still has an interval and
    // whether the rig-link object still exists.
    f.boxes.whileOpen = [&] {
        for (Timer* t : timers) {
            if (t->interval() != 0)
                runningWhileOpen << t->objectName();
        }
        rigLinkWhileOpen = !rigServer.isNull();
    };
    // Boxes now appear during endSession itself, so the hook sees the state at that moment.
    showBoxesAtOnce();
    // endSession returns false for the failed save.
    QVERIFY(!form.endSession());
    QCOMPARE(f.boxes.recordedSoFar().size(), 1);
    QVERIFY(f.boxes.recordedSoFar()[0].text.startsWith("Unable to write to "));
    QCOMPARE(runningWhileOpen, QStringList());
    QVERIFY(!rigLinkWhileOpen);
    // Once only: the window's destruction does not try again.
    f.destroy();
    QCOMPARE(f.boxes.recordedSoFar().size(), 1);
}

void TestMainWindow::pressOnControlsDoesNotDrag_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("button") << "Button1";
    QTest::newRow("readout label") << "Label2";
    QTest::newRow("caption label") << "Label3";
    QTest::newRow("power bar") << "ProgressBar1";
}

void TestMainWindow::pressOnControlsDoesNotDrag()
{
    QFETCH(QString, name);
    FormFixture f;
    TForm1& form = f.create();
    form.move(100, 100);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* control = form.findChild<QWidget*>(name);
    QVERIFY(control);
    const QPoint start = form.pos();
    // Press and release go to the control, while the move between them goes to the client area, as
    // a drag over the background would.
    QTest::mousePress(control, Qt::LeftButton, {}, QPoint(2, 2));
    sendMouse(form.clientArea(), QEvent::MouseMove, QPoint(60, 60));
    QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(2, 2));
    // No move starts, because the press did not land on bare background.
    QCOMPARE(form.pos(), start);
}

void TestMainWindow::exitClosesTheWindow()
{
    FormFixture f;
    TForm1& form = f.create();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // close1 is the Exit item.
    menuItem(form, "close1")->trigger();
    QVERIFY(!form.isVisible());
    f.destroy();
    // After the end the file holds the 15 default keys.
    QCOMPARE(settingsKeys(f.settingsPath()).size(), 15);
}

void TestMainWindow::menuOpensOnARightClickAnywhere_data()
{
    QTest::addColumn<QString>("name");
    // Every label, the bar, a power button, a step button and the client area itself.
    for (const char* name : {"Label2", "Label6", "Label7", "Label8", "Label1", "Label3", "ProgressBar1", "Button1",
                             "Button9", "ClientArea"})
        QTest::newRow(name) << name;
}

void TestMainWindow::menuOpensOnARightClickAnywhere()
{
    QFETCH(QString, name);
    FormFixture f;
    TForm1& form = f.create();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* control = form.findChild<QWidget*>(name);
    QVERIFY(control);
    auto* menu = form.findChild<QMenu*>("PopupMenu1");
    QVERIFY(!menu->isVisible());
    // Clearing first means the final check sees only the rig calls of this click.
    f.server->clearCalls();

    // Through the window, as the window system delivers a right-click.
    const QPoint inside(control->width() / 2, control->height() / 2);
    // The click goes to the QWindow at the control's point in form coordinates, so Qt routes it to
    // whatever widget lies under that point, as it does a real click.
    QTest::mouseClick(form.windowHandle(), Qt::RightButton, {}, control->mapTo(&form, inside));
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 2000);
    // It opens at the pointer's height (the screen's edge may push it sideways).
    QCOMPARE(menu->pos().y(), control->mapToGlobal(inside).y());
    menu->hide();
    QVERIFY(f.server->rigCalls().isEmpty()); // a right-click changes nothing at the rig
}

void TestMainWindow::leftClickOnALabelOpensNoMenu()
{
    FormFixture f;
    TForm1& form = f.create();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Clearing first leaves only the click's own rig call in the list.
    f.server->clearCalls();
    QTest::mouseClick(label(form, "Label3"), Qt::LeftButton);
    QVERIFY(!form.findChild<QMenu*>("PopupMenu1")->isVisible());
    QCOMPARE(f.server->rigCalls(), QStringList{"write VfoState 2048"}); // still selects VFO A
}

void TestMainWindow::powerBarShowsEveryChangeOnScreen()
{
    // The default presets: every power of 0 to 100 W lies in the bar's first seventh.
    FormFixture f;
    TForm1& form = f.create();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The query the fake server answers. Replies are nine characters, matching the default
    // StrLen=9: EX048, a three-digit power, and ';'.
    const QByteArray query = "EX048;";
    const int width = powerBar(form)->width();

    // Drawn on the screen, the bar is filled in proportion to its position (give or take
    // its frame).
    const auto showsOnScreen = [&form, width](int position) {
        // Integer arithmetic: for 700 the bar must fill 281 × 700 / 10000 = 19 pixels, for 980 it
        // must fill 27, and for 560 it must fill 15, each with 3 pixels of slack.
        return qAbs(filledWidthOnScreen(form) - width * position / 10000) <= 3;
    };

    // The fake delivers this as the rig's answer, and the bar's value changes at once, before any
    // repaint.
    f.server->raiseCustomReply(1, ByteArrayVariant::fromBytes(query), ByteArrayVariant::fromBytes("EX048050;"));
    // The expected positions come to 14 per watt: 50 W gives 700, 70 W gives 980 and 40 W gives
    // 560.
    QCOMPARE(powerBar(form)->value(), 700);
    // The screen lags behind the value, so the drawn fill is polled.
    QTRY_VERIFY_WITH_TIMEOUT(showsOnScreen(700), 2000);

    // 70 W: a step smaller than one of the bar's chunks shows too.
    f.server->raiseCustomReply(1, ByteArrayVariant::fromBytes(query), ByteArrayVariant::fromBytes("EX048070;"));
    QCOMPARE(powerBar(form)->value(), 980);
    QTRY_VERIFY_WITH_TIMEOUT(showsOnScreen(980), 2000);

    // And back down.
    f.server->raiseCustomReply(1, ByteArrayVariant::fromBytes(query), ByteArrayVariant::fromBytes("EX048040;"));
    QCOMPARE(powerBar(form)->value(), 560);
    QTRY_VERIFY_WITH_TIMEOUT(showsOnScreen(560), 2000);
}

void TestMainWindow::powerBarHintShowsWhileThePanelIsInactive()
{
    FormFixture f;
    TForm1& form = f.create();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // A 50 W reading sets the bar's hint to "050 W" before the panel loses focus.
    f.server->raiseCustomReply(1, ByteArrayVariant::fromBytes("EX048;"), ByteArrayVariant::fromBytes("EX048050;"));

    // The operator works in another program.
    QWidget other;
    other.setGeometry(600, 600, 100, 100);
    other.show();
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());
    QVERIFY(!form.isActiveWindow());

    // The pointer rests on the bar.
    QProgressBar* bar = powerBar(form);
    // (20, 4) lies inside the 281 × 9 bar.
    QTest::mouseMove(bar, QPoint(20, 4));
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 5000);
    QCOMPARE(QToolTip::text(), QString("050 W"));
    // Hidden so the tooltip does not carry into later tests.
    QToolTip::hideText();
}

void TestMainWindow::boxesShowPlainTextAboveThePanel_data()
{
    QTest::addColumn<bool>("onTop");
    QTest::newRow("normal panel") << false;
    QTest::newRow("panel always on top") << true;
}

void TestMainWindow::boxesShowPlainTextAboveThePanel()
{
    QFETCH(bool, onTop);
    FormFixture f;
    TForm1& form = f.create();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (onTop)
        menuItem(form, "OnTop1")->trigger();
    // The box is created while the panel is the active window.
    QApplication::setActiveWindow(&form); // the operator works in the panel

    // The real box factory, not the recording one, attached to the panel.
    QtMessageBoxes boxes;
    boxes.setPanel(&form);
    // A settings value or a rig reply may hold markup: it is shown as typed.
    const QString text = QStringLiteral("'<b>big</b><br>x' is not a valid integer value.");
    const std::unique_ptr<QMessageBox> box = boxes.createBox("Kestrune 1.02", text, MessageBoxes::Icon::Error);
    QCOMPARE(box->windowTitle(), QString("Kestrune 1.02"));
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    // qt_msgbox_label is the object name of the label inside Qt's QMessageBox. The label's own
    // format must be plain as well, or the markup would be rendered.
    auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    QVERIFY(label);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->text(), text);

    // Owned by the panel, so the window manager keeps it above; on top like the panel.
    QCOMPARE(box->parentWidget(), &form);
    // The stay-on-top flag of the box follows the panel's.
    QCOMPARE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
    box->show();
    // A window handle exists only once the box is shown, so the transient parent is checked after
    // show().
    QVERIFY(box->windowHandle());
    QCOMPARE(box->windowHandle()->transientParent(), form.windowHandle());
    box->hide();
}

void TestMainWindow::refusedSaveAtTheEndIsShown()
{
    FormFixture f;
    f.create();
    // Something the file cannot be written over stands where it goes.
    QVERIFY(QDir(f.folder()).mkdir("RedIzerozi.ini"));
    // The end tries to save over the folder and reports the failure once.
    f.destroy();
    const QStringList texts = f.boxes.texts();
    QCOMPARE(texts.size(), 1);
    // The message is printed if the check fails.
    QVERIFY2(texts[0].startsWith("Unable to write to "), qPrintable(texts[0]));
}

// With KESTRUNE_SCREENSHOT_DIR set, saves the window as it looks at start.
void TestMainWindow::screenshot()
{
    const QString folder = qEnvironmentVariable("KESTRUNE_SCREENSHOT_DIR");
    if (folder.isEmpty())
        QSKIP("KESTRUNE_SCREENSHOT_DIR not set");
    FormFixture f;
    TForm1& form = f.create();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Saved at twice the window's size.
    QVERIFY(form.grab().toImage().scaled(form.size() * 2).save(QDir(folder).filePath("start.png")));
}

// QTEST_MAIN supplies main() with an application object; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
