/*
 * Drives the settings dialog TForm2 through Qt Test against a main window built by FormFixture. It
 * checks the dialog's layout, how showing fills the fields from the shared TRigSettings, how the
 * seven power fields are validated when the focus leaves them, and what Ok, Cancel and the close
 * box store. Each case builds a DialogFixture, or a FormFixture directly. The fixture creates the
 * main window first, then the dialog working on that same RigSettings object. Tests set
 * RigSettings through storeSettings before show(), because showing from hidden reloads every
 * field. The helpers handle the power fields in Tag order, Edit5 to Edit11, matching PwrButtons[1]
 * to [7].
 */
#include "fakes/FormFixture.h"
#include "platform/ErrorReporter.h"
#include "platform/FontRegistration.h"
#include "power/PowerController.h"
#include "settings/RigSettings.h"
#include "settings/SettingsFile.h"
#include "settings/TForm2.h"
#include "settings/TypingLimit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <memory>

using Values = QList<QByteArray>;

namespace {

// The seven default presets, in ascending order. Tests compare storedPower() with them to show
// that nothing was stored.
const Values kPresets{"5", "10", "20", "40", "60", "80", "100"};

// The main window on the fake server, and the settings dialog created after it (and released
// before it, as at the program's end).
struct DialogFixture {
    // Order matters here. f.create() builds the main window and its RigSettings before the dialog
    // is bound to them. setSettingsDialog gives the form a raw pointer, while the unique_ptr keeps
    // ownership.
    DialogFixture()
    {
        f.create();
        dialog = std::make_unique<TForm2>(f.RigSettings);
        f.form->setSettingsDialog(dialog.get());
        // As the program connects them.
        QObject::connect(dialog.get(), &TForm2::settingsApplied, f.form.get(), &TForm1::onSettingsApplied);
    }
    // Resetting in the body frees the dialog before any member, including f, is destroyed.
    ~DialogFixture() { dialog.reset(); }

    // Sets a known baseline: the given headers, terminator ";", answer length 9, split inverted,
    // and power[0..6] into PwrButtons[1..7]. The power list needs at least seven entries, and
    // PwrButtons[0] is not touched. Call it before show() so the values reach the fields.
    void storeSettings(const QByteArray& getHeader, const QByteArray& setHeader, const Values& power = kPresets)
    {
        f.RigSettings.GetHeader = getHeader;
        f.RigSettings.SetHeader = setHeader;
        f.RigSettings.Terminator = ";";
        f.RigSettings.StrLen = 9;
        f.RigSettings.SplitInverted = true;
        for (int i = 0; i < 7; ++i)
            f.RigSettings.PwrButtons[i + 1] = power[i];
    }

    // Skips index 0, so it yields the seven stored power values in place order, ready to compare
    // with kPresets.
    Values storedPower() const { return Values(f.RigSettings.PwrButtons.begin() + 1, f.RigSettings.PwrButtons.end()); }

    FormFixture f;
    std::unique_ptr<TForm2> dialog;
};

// Lists the fields by their Tags 1 to 7, as controls_data gives them, not by the group's child
// order.
QList<QLineEdit*> powerEdits(const TForm2& dialog)
{
    return {dialog.Edit5, dialog.Edit6, dialog.Edit7, dialog.Edit8, dialog.Edit9, dialog.Edit10, dialog.Edit11};
}

// Latin-1 bytes, so the result compares directly with the byte arrays held in RigSettings.
Values powerTexts(const TForm2& dialog)
{
    Values texts;
    for (const QLineEdit* edit : powerEdits(dialog))
        texts << edit->text().toLatin1();
    return texts;
}

// setText changes no focus, so no validation runs. The texts list needs seven entries.
void setPowerTexts(TForm2& dialog, const Values& texts)
{
    const QList<QLineEdit*> edits = powerEdits(dialog);
    for (int i = 0; i < 7; ++i)
        edits[i]->setText(QString::fromLatin1(texts[i]));
}

// Replaces an edit's text the way the operator does: select everything, type over it.
void typeOver(QLineEdit* edit, const QString& text)
{
    // Selecting everything first makes the typed keys replace the text. For an empty target a
    // single Backspace removes the selection, since keyClicks with an empty string would type
    // nothing.
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

// Compares only the six fields the dialog edits. Anything else in TRigSettings is ignored.
bool sameSettings(const TRigSettings& a, const TRigSettings& b)
{
    return a.SetHeader == b.SetHeader && a.GetHeader == b.GetHeader && a.Terminator == b.Terminator
           && a.StrLen == b.StrLen && a.SplitInverted == b.SplitInverted && a.PwrButtons == b.PwrButtons;
}

// The order of the casts matters. QCheckBox, QRadioButton and QPushButton all reach the
// QAbstractButton branch. The fallback text appears only in failure messages.
QString captionOf(const QWidget* control)
{
    if (auto* group = qobject_cast<const QGroupBox*>(control))
        return group->title();
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    return QStringLiteral("<no caption>");
}

// How wide a control's caption is drawn, and how much room the control gives it, in pixels.
struct CaptionFit {
    // Horizontal advance of the caption in the control's own font.
    int width = 0;
    // Width the style leaves for the text. captionsFitTheirBoxes fails when width exceeds it.
    int room = 0;
    int ascent = 0; // above the baseline
    int height = 0; // the room's height
};

// height starts as the whole widget height and is narrowed to the contents rectangle only for
// labels and push buttons. A control of any other class leaves width at 0, which the test reports
// as "no caption".
CaptionFit captionFit(QWidget* control)
{
    const QFontMetrics metrics(control->font());
    CaptionFit fit;
    fit.ascent = metrics.ascent();
    fit.height = control->height();
    if (auto* group = qobject_cast<QGroupBox*>(control)) {
        // The title stands on the frame, indented alike from both sides.
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.textAlignment = group->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect title =
            group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        fit.width = metrics.horizontalAdvance(group->title());
        // The room is the box width minus the title's left inset on each side. For example, a 337
        // px box whose title starts at x 8 gives 321 px.
        fit.room = group->width() - 2 * title.left();
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        fit.width = metrics.horizontalAdvance(label->text());
        fit.room = label->contentsRect().width();
        fit.height = label->contentsRect().height();
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        fit.width = metrics.horizontalAdvance(button->text());
        fit.room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
        fit.height = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).height();
    } else if (auto* check = qobject_cast<QAbstractButton*>(control)) {
        // A check box or radio button: the indicator, then the caption.
        QStyleOptionButton option;
        option.initFrom(check);
        option.text = check->text();
        // The contents element starts after the indicator, so the room excludes the box or circle.
        const QStyle::SubElement contents =
            qobject_cast<QRadioButton*>(check) ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents;
        fit.width = metrics.horizontalAdvance(check->text());
        fit.room = check->style()->subElementRect(contents, &option, check).width();
    }
    return fit;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A failed open gives a marker text rather than an empty array, so it cannot pass for an empty
    // file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

// Each private slot is one test case, and a _data slot feeds rows to the case of the same name.
// Every case builds its own fixture, so only application-wide state, such as the clipboard and the
// active window, carries between cases.
class TestSettingsDialog : public QObject {
    Q_OBJECT
private slots:
    // layout
    void controls_data();
    void controls();
    void window();
    void tabOrder();
    void radioButtonsFormOneGroup();
    void typingLimits_data();
    void typingLimits();
    void programTextsMayBeLonger();
    void pasteOverTheLimitIsRefused();
    void onlyEightBitCharactersCanBeTyped();
    void enterAndEscDoNotPressTheButtons();
    void placedWhereTheOperatorLeftIt();
    void captionsFitTheirBoxes_data();
    void captionsFitTheirBoxes();

    // showing
    void formShowFills();
    void formShowGivesPowerValuesByPlaceInTheGroup();
    void checkBoxTracksTheHeaders_data();
    void checkBoxTracksTheHeaders();
    void tickingCopiesTheGetHeaderOnce();
    void showingWhileShownKeepsTheTyping();

    // power fields
    void validatePwrField_data();
    void validatePwrField();
    void tabOutOfAPowerField();
    void clickOnAButtonValidatesFirst();
    void lettersGetTheStoredValueBack();
    void anotherWindowTakingTheFocusDoesNotValidate();

    // Ok and Cancel
    void okStoresEverything();
    void okUpdatesThePowerBar();
    void okWithLettersInAnswerLength();
    void okWhileCurrentPwrIsEmpty();
    void cancelStoresNothing();
    void closeBoxStoresNothing();
    void okChangesNothingOnDiskUntilTheEnd();
    void focusStartsOnTheSplitGroup_data();
    void focusStartsOnTheSplitGroup();
    void okAfterALoadFailureIsWrittenAtTheEnd();
};

// ---------------------------------------------------------------- layout

void TestSettingsDialog::controls_data()
{
    // One row per dialog control: its class by metaObject name, its parent's object name, its
    // geometry relative to that parent, its caption as captionOf reads it, and its Tag property.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("tag");

    // The row name is the object name, so a failure names the control. The Tag defaults to 0 where
    // a row leaves it out.
    auto row = [](const char* name, const char* cls, const char* parent, QRect geometry, const char* caption,
                  int tag = 0) {
        QTest::newRow(name) << QString::fromLatin1(name) << QByteArray(cls) << QString::fromLatin1(parent) << geometry
                            << QString::fromLatin1(caption) << tag;
    };
    row("GroupBox2", "QGroupBox", "Form2", {8, 0, 337, 73}, "TxPower Command properties");
    row("StaticText2", "QLabel", "GroupBox2", {8, 18, 62, 17}, "Get TxPWR");
    row("Edit2", "QLineEdit", "GroupBox2", {72, 15, 57, 21}, "");
    row("CheckBox1", "QCheckBox", "GroupBox2", {136, 16, 121, 18}, "Same as  Set TxPWR");
    row("Edit1", "QLineEdit", "GroupBox2", {264, 15, 57, 21}, "");
    row("Label2", "QLabel", "GroupBox2", {8, 48, 71, 13}, "Answer Length");
    row("Edit3", "QLineEdit", "GroupBox2", {88, 44, 33, 21}, "9");
    row("Label1", "QLabel", "GroupBox2", {128, 48, 54, 13}, "End symbol");
    row("Edit4", "QLineEdit", "GroupBox2", {192, 44, 17, 21}, ";");
    row("GroupBox3", "QGroupBox", "Form2", {8, 80, 337, 57}, "Set Power buttons value");
    row("Label4", "QLabel", "GroupBox3", {280, 20, 28, 13}, "Watts");
    // Tags 1 to 7 fix the power fields' order for the helpers. The "000" text is replaced when the
    // dialog is shown.
    row("Edit5", "QLineEdit", "GroupBox3", {8, 16, 25, 21}, "000", 1);
    row("Edit6", "QLineEdit", "GroupBox3", {48, 16, 25, 21}, "000", 2);
    row("Edit7", "QLineEdit", "GroupBox3", {88, 16, 25, 21}, "000", 3);
    row("Edit8", "QLineEdit", "GroupBox3", {128, 16, 25, 21}, "000", 4);
    row("Edit9", "QLineEdit", "GroupBox3", {168, 16, 25, 21}, "000", 5);
    row("Edit10", "QLineEdit", "GroupBox3", {208, 16, 25, 21}, "000", 6);
    row("Edit11", "QLineEdit", "GroupBox3", {248, 16, 25, 21}, "000", 7);
    row("GroupBox1", "QGroupBox", "Form2", {8, 144, 193, 65}, "Split Command when VFO-B is active");
    row("RadioButton1", "QRadioButton", "GroupBox1", {16, 16, 113, 17}, "Send normal");
    row("RadioButton2", "QRadioButton", "GroupBox1", {16, 40, 113, 17}, "Send inverted");
    row("Label5", "QLabel", "Form2", {224, 144, 113, 13}, "Kestrune Version 1.01");
    row("Button1", "QPushButton", "Form2", {208, 184, 65, 25}, "Ok");
    row("Button2", "QPushButton", "Form2", {280, 184, 65, 25}, "Cancel");
}

void TestSettingsDialog::controls()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, className);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(int, tag);

    DialogFixture d;
    // findChild searches recursively, so controls inside the group boxes are found from the
    // dialog.
    auto* control = d.dialog->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(QByteArray(control->metaObject()->className()), className);
    QCOMPARE(control->parentWidget()->objectName(), parentName);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(captionOf(control), caption); // as defined, before the first showing
    // Tag is a dynamic property. A missing property converts to 0, which matches the rows without
    // a tag.
    QCOMPARE(control->property("Tag").toInt(), tag);
    QCOMPARE(control->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(control->font().pixelSize(), 11);
}

void TestSettingsDialog::window()
{
    DialogFixture d;
    TForm2& dialog = *d.dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("Form2"));
    QVERIFY(dialog.isWindow());
    QCOMPARE(dialog.windowType(), Qt::Dialog);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));
    QVERIFY(!dialog.isVisible()); // created hidden
    QCOMPARE(dialog.windowModality(), Qt::NonModal);
    QCOMPARE(dialog.size(), QSize(355, 214));
    // Equal minimum and maximum sizes fix the size, so the dialog cannot be resized.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(dialog.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(dialog.font().pixelSize(), 11);
    // The definition's states, before FormShow replaces them.
    QVERIFY(dialog.CheckBox1->isChecked());
    QVERIFY(dialog.RadioButton2->isChecked());
    // Neither button is default, so Return in a field presses nothing, as
    // enterAndEscDoNotPressTheButtons checks.
    QVERIFY(!dialog.Button1->isDefault());
    QVERIFY(!dialog.Button2->isDefault());
}

void TestSettingsDialog::tabOrder()
{
    DialogFixture d;
    TForm2& dialog = *d.dialog;
    QStringList order;
    // Walks the focus chain from RadioButton1, keeping only widgets that take Tab focus, until the
    // chain wraps to the start. The 50-entry cap ends the loop if the chain never comes back.
    QWidget* w = dialog.RadioButton1;
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w != dialog.RadioButton1 && order.size() < 50);
    // Tab order differs from the layout. CheckBox1 comes after Edit3, and the power fields come
    // after both buttons.
    const QStringList expected = {"RadioButton1", "RadioButton2", "Edit2",   "Edit1", "Edit3", "CheckBox1",
                                  "Edit4",        "Button1",      "Button2", "Edit5", "Edit6", "Edit7",
                                  "Edit8",        "Edit9",        "Edit10",  "Edit11"};
    QCOMPARE(order, expected);
}

void TestSettingsDialog::radioButtonsFormOneGroup()
{
    DialogFixture d;
    TForm2& dialog = *d.dialog;
    // Both buttons share GroupBox1 as parent, and auto-exclusivity among siblings makes each click
    // uncheck the other.
    QTest::mouseClick(dialog.RadioButton1, Qt::LeftButton);
    QVERIFY(dialog.RadioButton1->isChecked());
    QVERIFY(!dialog.RadioButton2->isChecked());
    QTest::mouseClick(dialog.RadioButton2, Qt::LeftButton);
    QVERIFY(!dialog.RadioButton1->isChecked());
    QVERIFY(dialog.RadioButton2->isChecked());
}

void TestSettingsDialog::typingLimits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("limit");
    QTest::newRow("Edit2") << "Edit2" << 8;
    QTest::newRow("Edit1") << "Edit1" << 8;
    QTest::newRow("Edit3") << "Edit3" << 3;
    QTest::newRow("Edit4") << "Edit4" << 1;
    // Each power field allows three characters.
    for (int i = 5; i <= 11; ++i)
        QTest::addRow("Edit%d", i) << QStringLiteral("Edit%1").arg(i) << 3;
}

void TestSettingsDialog::typingLimits()
{
    QFETCH(QString, name);
    QFETCH(int, limit);

    DialogFixture d;
    d.dialog->CheckBox1->setChecked(false); // Edit1 editable
    auto* edit = d.dialog->findChild<QLineEdit*>(name);
    QVERIFY(edit);
    QCOMPARE(edit->maxLength(), 32767); // the limit is not QLineEdit's, which would cut program texts
    // Starts from an empty program text so the limit counts from zero. Of the ten digits typed,
    // only the first limit of them stay; Edit3, for example, keeps "123".
    TypingLimit::setProgramText(edit, QString());
    QTest::keyClicks(edit, QStringLiteral("1234567890"));
    QCOMPARE(edit->text(), QStringLiteral("1234567890").left(limit));
}

void TestSettingsDialog::programTextsMayBeLonger()
{
    DialogFixture d;
    TForm2& dialog = *d.dialog;
    // Eleven-character headers and a five-character power value exceed their limits of 8 and 3. So
    // do the answer length and the terminator set next.
    d.storeSettings("EX048ABCDEF", "EX048ABCDEF", {"1000", "1000", "1000", "1000", "1000", "1000", "10000"});
    d.f.RigSettings.StrLen = 12345;
    d.f.RigSettings.Terminator = ";;";
    // Showing fills the fields without cutting them to their typing limits.
    dialog.show();
    QCOMPARE(dialog.Edit2->text(), QStringLiteral("EX048ABCDEF"));
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("EX048ABCDEF"));
    QCOMPARE(dialog.Edit3->text(), QStringLiteral("12345"));
    QCOMPARE(dialog.Edit4->text(), QStringLiteral(";;"));
    QCOMPARE(dialog.Edit11->text(), QStringLiteral("10000"));

    // Such a text cannot grow by typing, but can be shortened; what is deleted cannot be typed
    // back while the text is past the limit.
    dialog.Edit2->end(false);
    QTest::keyClicks(dialog.Edit2, QStringLiteral("Z"));
    QCOMPARE(dialog.Edit2->text(), QStringLiteral("EX048ABCDEF"));
    QTest::keyClick(dialog.Edit2, Qt::Key_Backspace);
    QTest::keyClick(dialog.Edit2, Qt::Key_Backspace);
    // Two Backspaces leave nine characters, still above eight, so "XYZ" is refused entirely.
    QCOMPARE(dialog.Edit2->text(), QStringLiteral("EX048ABCD"));
    QTest::keyClicks(dialog.Edit2, QStringLiteral("XYZ"));
    QCOMPARE(dialog.Edit2->text(), QStringLiteral("EX048ABCD"));
    // Deleted down to the limit, it takes nothing more either; shorter, it takes up to the limit.
    QTest::keyClick(dialog.Edit2, Qt::Key_Backspace);
    QTest::keyClicks(dialog.Edit2, QStringLiteral("X"));
    // At exactly eight characters "X" is refused. After two more deletions six remain, so "XYZ"
    // adds only "XY" to reach eight.
    QCOMPARE(dialog.Edit2->text(), QStringLiteral("EX048ABC"));
    QTest::keyClick(dialog.Edit2, Qt::Key_Backspace);
    QTest::keyClick(dialog.Edit2, Qt::Key_Backspace);
    QTest::keyClicks(dialog.Edit2, QStringLiteral("XYZ"));
    QCOMPARE(dialog.Edit2->text(), QStringLiteral("EX048AXY"));
    // Undo brings the longer text back, and the limit stays in force after it.
    while (dialog.Edit2->isUndoAvailable() && dialog.Edit2->text().size() < 11)
        dialog.Edit2->undo();
    QCOMPARE(dialog.Edit2->text(), QStringLiteral("EX048ABCDEF"));
    dialog.Edit2->end(false);
    QTest::keyClicks(dialog.Edit2, QStringLiteral("QQQQ"));
    QCOMPARE(dialog.Edit2->text(), QStringLiteral("EX048ABCDEF"));
    QTest::keyClick(dialog.Edit2, Qt::Key_Backspace);
    QTest::keyClicks(dialog.Edit2, QStringLiteral("Q"));
    // One deletion gives ten characters, still over the limit, so "Q" is refused.
    QCOMPARE(dialog.Edit2->text(), QStringLiteral("EX048ABCDE"));

    // Stored back whole.
    d.f.form->power().SetCurrentPwr("050");
    // Edit2 gets back its full eleven characters before Ok, so the stored GetHeader shows that
    // nothing is trimmed on the way back.
    dialog.Edit2->setText(QStringLiteral("EX048ABCDEF"));
    dialog.Button1->click();
    QCOMPARE(d.f.RigSettings.GetHeader, QByteArray("EX048ABCDEF"));
    QCOMPARE(d.f.RigSettings.SetHeader, QByteArray("EX048ABCDEF"));
    QCOMPARE(d.f.RigSettings.StrLen, 12345);
    QCOMPARE(d.f.RigSettings.Terminator, QByteArray(";;"));
    QCOMPARE(d.f.RigSettings.PwrButtons[7], QByteArray("10000"));

    // The next, shorter text brings the plain limit back.
    d.storeSettings("EX", "EX");
    dialog.show();
    dialog.Edit2->end(false);
    QTest::keyClicks(dialog.Edit2, QStringLiteral("1234567890"));
    QCOMPARE(dialog.Edit2->text(), QStringLiteral("EX123456"));
}

void TestSettingsDialog::pasteOverTheLimitIsRefused()
{
    DialogFixture d;
    QLineEdit* edit = d.dialog->Edit3;
    TypingLimit::setProgramText(edit, QString());
    QGuiApplication::clipboard()->setText(QStringLiteral("1234"));
    // On a platform without a working clipboard the read-back differs, and the case is skipped
    // rather than failed.
    if (QGuiApplication::clipboard()->text() != QStringLiteral("1234"))
        QSKIP("no clipboard on this platform");
    // Four digits into a three-character field are refused whole, not cut to "123". A two-digit
    // paste fits and is taken.
    edit->paste();
    QCOMPARE(edit->text(), QString());
    QGuiApplication::clipboard()->setText(QStringLiteral("12"));
    edit->paste();
    QCOMPARE(edit->text(), QStringLiteral("12"));
}

void TestSettingsDialog::onlyEightBitCharactersCanBeTyped()
{
    DialogFixture d;
    QLineEdit* edit = d.dialog->Edit2;
    TypingLimit::setProgramText(edit, QStringLiteral("EX"));
    edit->end(false);
    edit->insert(QStringLiteral("\u20AC")); // the euro sign: no Latin-1 byte
    QCOMPARE(edit->text(), QStringLiteral("EX"));
    // e-acute has the Latin-1 byte 0xE9, so it is accepted and stored by Ok as that single byte.
    edit->insert(QStringLiteral("\u00E9"));
    QCOMPARE(edit->text(), QStringLiteral("EX\u00E9"));
    d.f.form->power().SetCurrentPwr("050");
    d.dialog->Button1->click();
    QCOMPARE(d.f.RigSettings.GetHeader, QByteArray("EX\xE9"));
}

void TestSettingsDialog::enterAndEscDoNotPressTheButtons()
{
    DialogFixture d;
    TForm2& dialog = *d.dialog;
    d.f.form->power().SetCurrentPwr("050");
    d.storeSettings("EX048", "EX048");
    // A copy taken before any key, compared after each key press.
    const TRigSettings before = d.f.RigSettings;
    dialog.show();
    typeOver(dialog.Edit3, QStringLiteral("12"));
    // Return, Enter and Escape, in a plain field and in a power field, must neither close the
    // dialog nor store anything.
    for (QLineEdit* edit : {dialog.Edit3, dialog.Edit5}) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(edit, key);
            QVERIFY(dialog.isVisible());
            QVERIFY(sameSettings(d.f.RigSettings, before));
        }
    }
    // Escape sent to the dialog itself does not close it either, and the typed answer length
    // survives.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.Edit3->text(), QStringLiteral("12"));

    // Enter presses the button that has the focus, as Space does.
    QTest::keyClick(dialog.Button1, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    // Return on the focused Ok button stores the typed 12 and hides the dialog.
    QCOMPARE(d.f.RigSettings.StrLen, 12);
}

void TestSettingsDialog::placedWhereTheOperatorLeftIt()
{
    DialogFixture d;
    TForm2& dialog = *d.dialog;
    dialog.show();
    // The first showing uses the dialog's initial position. After a move and Cancel, the next
    // showing keeps the moved position.
    QCOMPARE(dialog.pos(), QPoint(694, 356));
    dialog.move(120, 80);
    dialog.Button2->click();
    dialog.show();
    QCOMPARE(dialog.pos(), QPoint(120, 80));
}

void TestSettingsDialog::captionsFitTheirBoxes_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    // Covers the captioned controls of the dialog. The main window's rows follow, looked up by
    // name in the form the fixture built.
    for (const char* name : {"GroupBox2", "StaticText2", "CheckBox1", "Label2", "Label1", "GroupBox3", "Label4",
                             "GroupBox1", "RadioButton1", "RadioButton2", "Label5", "Button1", "Button2"})
        QTest::addRow("Form2 %s", name) << "Form2" << name;
    for (const char* name :
         {"Button1", "Button2", "Button3", "Button4", "Button5", "Button6", "Button7", "Button8", "Button9", "Button10",
          "Button11", "Label2", "Label6", "Label7", "Label8", "Label1", "Label3"})
        QTest::addRow("Form1 %s", name) << "Form1" << name;
}

void TestSettingsDialog::captionsFitTheirBoxes()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    // The fonts the program uses on a system without the Windows faces.
    FontRegistration::installFontSubstitutes();
    DialogFixture d;
    // Form1 rows look in the main window, Form2 rows in the dialog.
    QWidget* owner = window == "Form2" ? static_cast<QWidget*>(d.dialog.get()) : d.f.form.get();
    auto* control = owner->findChild<QWidget*>(name);
    QVERIFY(control);
    const CaptionFit fit = captionFit(control);
    // Each check fails with the caption and its pixel numbers, for example "'Ok' needs 20 px, has
    // 18".
    QVERIFY2(fit.width > 0, "no caption");
    QVERIFY2(
        fit.width <= fit.room,
        qPrintable(QStringLiteral("'%1' needs %2 px, has %3").arg(captionOf(control)).arg(fit.width).arg(fit.room)));
    // Only the ascent is compared with the height, so descenders may be clipped without a failure.
    QVERIFY2(fit.ascent <= fit.height,
             qPrintable(
                 QStringLiteral("'%1' is %2 px high, has %3").arg(captionOf(control)).arg(fit.ascent).arg(fit.height)));
}

// ---------------------------------------------------------------- showing

void TestSettingsDialog::formShowFills()
{
    DialogFixture d;
    TForm2& dialog = *d.dialog;
    d.f.RigSettings.GetHeader = "PC";
    d.f.RigSettings.SetHeader = "PS";
    d.f.RigSettings.Terminator = "\r";
    // Unusual stored values are shown as they are, with no validation on showing: a negative
    // answer length, a carriage-return terminator, and power texts with a leading zero or a "$".
    d.f.RigSettings.StrLen = -7;
    d.f.RigSettings.SplitInverted = false;
    const Values power{"1", "02", "$3", "4", "5", "6", "7"};
    for (int i = 0; i < 7; ++i)
        d.f.RigSettings.PwrButtons[i + 1] = power[i];

    // Opens the dialog through the main window's Settings1 action, as the operator does.
    menuItem(*d.f.form, "Settings1")->trigger();
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.Edit2->text(), QStringLiteral("PC"));
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("PS"));
    QCOMPARE(dialog.Edit3->text(), QStringLiteral("-7"));
    QCOMPARE(dialog.Edit4->text(), QStringLiteral("\r"));
    QVERIFY(dialog.RadioButton1->isChecked());
    QVERIFY(!dialog.RadioButton2->isChecked());
    QCOMPARE(powerTexts(dialog), power);

    // Cancel hides the dialog, so the next trigger refills it. SplitInverted true now selects
    // "Send inverted".
    dialog.Button2->click();
    d.f.RigSettings.SplitInverted = true;
    menuItem(*d.f.form, "Settings1")->trigger();
    QVERIFY(dialog.RadioButton2->isChecked());
    QVERIFY(!dialog.RadioButton1->isChecked());
}

void TestSettingsDialog::formShowGivesPowerValuesByPlaceInTheGroup()
{
    DialogFixture d;
    TForm2& dialog = *d.dialog;
    // The group's direct children in stacking order: Label4 first, then the seven fields.
    const QList<QWidget*> group = dialog.GroupBox3->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QCOMPARE(group.size(), 8);
    QCOMPARE(group.first(), dialog.Label4);

    d.storeSettings("EX048", "EX048", {"1", "2", "3", "4", "5", "6", "7"});
    // Edit5 raised to the top of the group's order: the fields now take the values by their
    // places, Edit6 the first and Edit5 the seventh, whatever their Tags say.
    dialog.Edit5->raise();
    dialog.show();
    // After the raise, the children run Label4, Edit6 to Edit11, then Edit5. The values 1 to 7 go
    // to them in that order, so read in Tag order Edit5 shows 7.
    QCOMPARE(powerTexts(dialog), (Values{"7", "1", "2", "3", "4", "5", "6"}));
}

void TestSettingsDialog::checkBoxTracksTheHeaders_data()
{
    QTest::addColumn<QByteArray>("getHeader");
    QTest::addColumn<QByteArray>("setHeader");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("equal") << QByteArray("EX048") << QByteArray("EX048") << true;
    QTest::newRow("different") << QByteArray("PC") << QByteArray("EX048") << false;
    // The headers are compared byte for byte, so a difference in letter case leaves the box
    // unticked. Two empty headers count as equal.
    QTest::newRow("letter case counts") << QByteArray("ex048") << QByteArray("EX048") << false;
    QTest::newRow("both empty") << QByteArray() << QByteArray() << true;
}

void TestSettingsDialog::checkBoxTracksTheHeaders()
{
    QFETCH(QByteArray, getHeader);
    QFETCH(QByteArray, setHeader);
    QFETCH(bool, ticked);

    DialogFixture d;
    TForm2& dialog = *d.dialog;
    // The normal field background, which Edit1 shows while it is editable.
    const QColor windowColor = QApplication::palette().color(QPalette::Base);
    // Shown first with the opposite state, so that this showing changes the tick.
    d.storeSettings("A", ticked ? "B" : "A");
    dialog.show();
    QCOMPARE(dialog.CheckBox1->isChecked(), !ticked);
    // Cancel hides the dialog so that the next show() reloads it.
    dialog.Button2->click();

    d.storeSettings(getHeader, setHeader);
    dialog.show();
    QCOMPARE(dialog.CheckBox1->isChecked(), ticked);
    // A ticked box makes Edit1 read-only with the inactive caption colour. Unticked, Edit1 is
    // editable on the normal background.
    QCOMPARE(dialog.Edit1->isReadOnly(), ticked);
    QCOMPARE(dialog.Edit1->palette().color(QPalette::Base), ticked ? TForm2::inactiveCaptionColor() : windowColor);
    QCOMPARE(dialog.Edit2->text().toLatin1(), getHeader);
    QCOMPARE(dialog.Edit1->text().toLatin1(), setHeader);
}

void TestSettingsDialog::tickingCopiesTheGetHeaderOnce()
{
    DialogFixture d;
    TForm2& dialog = *d.dialog;
    d.f.form->power().SetCurrentPwr("050");
    d.storeSettings("PC", "EX048");
    dialog.show();
    QVERIFY(!dialog.CheckBox1->isChecked());

    // Ticking copies Edit2's text into Edit1 at that moment and locks Edit1.
    QTest::mouseClick(dialog.CheckBox1, Qt::LeftButton);
    QVERIFY(dialog.CheckBox1->isChecked());
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("PC"));
    QVERIFY(dialog.Edit1->isReadOnly());
    QCOMPARE(dialog.Edit1->palette().color(QPalette::Base), TForm2::inactiveCaptionColor());

    // Typing into Edit2 afterwards is not copied.
    dialog.Edit2->end(false);
    QTest::keyClicks(dialog.Edit2, QStringLiteral("X"));
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("PC"));
    QTest::keyClicks(dialog.Edit1, QStringLiteral("Y")); // read-only
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("PC"));

    // Ok stores Edit2 as GetHeader and Edit1's frozen copy as SetHeader, so the two now differ:
    // "PCX" and "PC".
    dialog.Button1->click();
    QCOMPARE(d.f.RigSettings.GetHeader, QByteArray("PCX"));
    QCOMPARE(d.f.RigSettings.SetHeader, QByteArray("PC"));

    // Unticking makes Edit1 editable again and keeps its text.
    dialog.show();
    QVERIFY(!dialog.CheckBox1->isChecked());
    QTest::mouseClick(dialog.CheckBox1, Qt::LeftButton);
    QTest::mouseClick(dialog.CheckBox1, Qt::LeftButton);
    QVERIFY(!dialog.CheckBox1->isChecked());
    QVERIFY(!dialog.Edit1->isReadOnly());
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("PCX"));
}

void TestSettingsDialog::showingWhileShownKeepsTheTyping()
{
    DialogFixture d;
    TForm2& dialog = *d.dialog;
    d.storeSettings("EX048", "EX048");
    menuItem(*d.f.form, "Settings1")->trigger();
    typeOver(dialog.Edit3, QStringLiteral("15"));
    typeOver(dialog.Edit5, QStringLiteral("7"));
    // Changes the stored answer length behind the open dialog. The second trigger must not reload
    // it while the dialog is visible.
    d.f.RigSettings.StrLen = 20;

    menuItem(*d.f.form, "Settings1")->trigger();
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.Edit3->text(), QStringLiteral("15"));
    QCOMPARE(dialog.Edit5->text(), QStringLiteral("7"));

    // From hidden, the stored values come back.
    dialog.Button2->click();
    menuItem(*d.f.form, "Settings1")->trigger();
    QCOMPARE(dialog.Edit3->text(), QStringLiteral("20"));
    // Edit5 shows the stored first preset, 5, again.
    QCOMPARE(dialog.Edit5->text(), QStringLiteral("5"));
}

// ---------------------------------------------------------------- power fields

void TestSettingsDialog::validatePwrField_data()
{
    QTest::addColumn<Values>("before");
    QTest::addColumn<int>("left"); // the Tag of the field that loses the focus
    QTest::addColumn<Values>("after");

    // The rows follow one rule. Letters or empty text in the left field bring back its stored
    // value. Then each field is capped by the field after it, so a small value spreads leftward:
    // 150 before 10 becomes 10, 1 in the seventh makes all seven 1, and 30 in the sixth lowers 40
    // and 60 to 30.
    QTest::newRow("150 typed into the first")
        << Values{"150", "10", "20", "40", "60", "80", "100"} << 1 << Values{"10", "10", "20", "40", "60", "80", "100"};
    QTest::newRow("50 typed into the third")
        << Values{"5", "10", "50", "40", "60", "80", "100"} << 3 << Values{"5", "10", "40", "40", "60", "80", "100"};
    QTest::newRow("1 typed into the seventh")
        << Values{"5", "10", "20", "40", "60", "80", "1"} << 7 << Values{"1", "1", "1", "1", "1", "1", "1"};
    QTest::newRow("letters typed into the fourth, 40 stored")
        << Values{"5", "10", "20", "x", "60", "80", "100"} << 4 << Values{"5", "10", "20", "40", "60", "80", "100"};
    QTest::newRow("empty text, 100 stored, then ordered")
        << Values{"5", "10", "20", "40", "60", "80", ""} << 7 << Values{"5", "10", "20", "40", "60", "80", "100"};
    QTest::newRow("stored value restored, then lowered")
        << Values{"5", "10", "20", "40", "60", "30", "abc"} << 7 << Values{"5", "10", "20", "30", "30", "30", "100"};
}

void TestSettingsDialog::validatePwrField()
{
    QFETCH(Values, before);
    QFETCH(int, left);
    QFETCH(Values, after);

    DialogFixture d;
    TForm2& dialog = *d.dialog;
    d.storeSettings("EX048", "EX048");
    // A snapshot to show that the handler only changes the field texts.
    const TRigSettings stored = d.f.RigSettings;
    setPowerTexts(dialog, before);
    // Calls the handler directly with the field that lost the focus, picked by Tag minus one.
    dialog.ValidatePwrField(powerEdits(dialog)[left - 1]);
    QCOMPARE(powerTexts(dialog), after);
    QVERIFY(sameSettings(d.f.RigSettings, stored)); // the handler stores nothing
}

namespace {

// Returns false when the dialog could not be made active. Callers wrap it in QVERIFY, because the
// focus tests depend on it.
bool showActive(TForm2& dialog)
{
    dialog.show();
    // The offscreen platform keeps a hidden window as its focus window, so showing it again
    // brings no activation: make it the active window directly.
    QApplication::setActiveWindow(&dialog);
    dialog.activateWindow();
    return QTest::qWaitForWindowActive(&dialog) && QApplication::activeWindow() == &dialog;
}

} // namespace

void TestSettingsDialog::tabOutOfAPowerField()
{
    DialogFixture d;
    TForm2& dialog = *d.dialog;
    d.storeSettings("EX048", "EX048");
    QVERIFY(showActive(dialog));
    dialog.Edit5->setFocus(Qt::MouseFocusReason);
    QVERIFY(dialog.Edit5->hasFocus());
    typeOver(dialog.Edit5, QStringLiteral("150"));
    QCOMPARE(dialog.Edit5->text(), QStringLiteral("150"));

    // Tab moves to Edit6 and validates Edit5 on the way out: 150 is above Edit6's 10, so it
    // becomes 10.
    QTest::keyClick(dialog.Edit5, Qt::Key_Tab);
    QVERIFY(dialog.Edit6->hasFocus());
    QCOMPARE(powerTexts(dialog), (Values{"10", "10", "20", "40", "60", "80", "100"}));

    // Back-tab from the first field of a group validates too.
    typeOver(dialog.Edit6, QStringLiteral("1"));
    QTest::keyClick(dialog.Edit6, Qt::Key_Backtab);
    QVERIFY(dialog.Edit5->hasFocus());
    // A 1 in Edit6 lowers Edit5 to 1 as well. storedPower still holds the presets, because
    // validation changes only the fields.
    QCOMPARE(powerTexts(dialog), (Values{"1", "1", "20", "40", "60", "80", "100"}));
    QCOMPARE(d.storedPower(), kPresets);
}

void TestSettingsDialog::clickOnAButtonValidatesFirst()
{
    DialogFixture d;
    TForm2& dialog = *d.dialog;
    QVERIFY(dialog.Button1->focusPolicy() & Qt::ClickFocus); // a click takes the focus
    d.f.form->power().SetCurrentPwr("050");
    d.storeSettings("EX048", "EX048");
    QVERIFY(showActive(dialog));
    dialog.Edit11->setFocus(Qt::MouseFocusReason);
    typeOver(dialog.Edit11, QStringLiteral("1"));

    // The click takes the focus from Edit11, so its 1 is validated into all seven fields before Ok
    // stores them, and no message box appears.
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(d.storedPower(), (Values{"1", "1", "1", "1", "1", "1", "1"}));
    QVERIFY(d.f.boxes.texts().isEmpty());

    // Cancel: the field is validated, nothing stored, the texts stay in the hidden dialog.
    d.storeSettings("EX048", "EX048");
    QVERIFY(showActive(dialog));
    dialog.Edit7->setFocus(Qt::MouseFocusReason);
    QVERIFY(dialog.Edit7->hasFocus());
    typeOver(dialog.Edit7, QStringLiteral("70"));
    // Cancel also takes the focus first. 70 in Edit7 is capped to Edit8's 40, the dialog hides,
    // and the presets stay stored.
    QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(powerTexts(dialog), (Values{"5", "10", "40", "40", "60", "80", "100"}));
    QCOMPARE(d.storedPower(), kPresets);
}

void TestSettingsDialog::lettersGetTheStoredValueBack()
{
    DialogFixture d;
    TForm2& dialog = *d.dialog;
    d.storeSettings("EX048", "EX048");
    QVERIFY(showActive(dialog));
    dialog.Edit8->setFocus(Qt::MouseFocusReason);
    typeOver(dialog.Edit8, QStringLiteral("45"));
    // Tab validates 45, which fits between 20 and 60 and stays, but it is not stored.
    QTest::keyClick(dialog.Edit8, Qt::Key_Tab);
    QCOMPARE(dialog.Edit8->text(), QStringLiteral("45"));

    dialog.Edit8->setFocus(Qt::MouseFocusReason);
    typeOver(dialog.Edit8, QStringLiteral("abc"));
    // Clicking Edit6 moves the focus, so the letters in Edit8 give way to the stored value without
    // any error box.
    QTest::mouseClick(dialog.Edit6, Qt::LeftButton);
    QVERIFY(dialog.Edit6->hasFocus());
    QCOMPARE(dialog.Edit8->text(), QStringLiteral("40")); // the stored value, not the 45 shown before
    QVERIFY(d.f.boxes.texts().isEmpty());
}

void TestSettingsDialog::anotherWindowTakingTheFocusDoesNotValidate()
{
    DialogFixture d;
    TForm2& dialog = *d.dialog;
    d.storeSettings("EX048", "EX048");
    QVERIFY(showActive(dialog));
    dialog.Edit5->setFocus(Qt::MouseFocusReason);
    typeOver(dialog.Edit5, QStringLiteral("abc"));

    // Activating the main window takes the focus out of the dialog's window. That must leave the
    // letters in Edit5 as typed.
    d.f.form->show();
    d.f.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d.f.form.get()));
    QCOMPARE(dialog.Edit5->text(), QStringLiteral("abc"));

    // Back in the dialog, Edit5 holds the focus again. Only the Tab to the next field validates
    // it, bringing back the stored 5.
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.Edit5->text(), QStringLiteral("abc"));
    QVERIFY(dialog.Edit5->hasFocus());
    QTest::keyClick(dialog.Edit5, Qt::Key_Tab);
    QCOMPARE(dialog.Edit5->text(), QStringLiteral("5"));
}

// ---------------------------------------------------------------- Ok and Cancel

void TestSettingsDialog::okStoresEverything()
{
    DialogFixture d;
    TForm2& dialog = *d.dialog;
    d.f.form->power().SetCurrentPwr("050");
    d.storeSettings("EX048", "EX048");
    dialog.show();
    QTest::mouseClick(dialog.CheckBox1, Qt::LeftButton); // untick: Edit1 editable
    typeOver(dialog.Edit2, QStringLiteral("PC"));
    typeOver(dialog.Edit1, QStringLiteral("PS"));
    // A "$" prefix is read as hexadecimal, so "$1F" stores 31.
    typeOver(dialog.Edit3, QStringLiteral("$1F"));
    typeOver(dialog.Edit4, QStringLiteral("#"));
    QTest::mouseClick(dialog.RadioButton1, Qt::LeftButton);
    // Texts set directly skip focus validation. They are already ascending, and "08" is stored as
    // typed, keeping its leading zero.
    setPowerTexts(dialog, {"2", "4", "08", "16", "32", "64", "128"});

    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QVERIFY(d.f.boxes.texts().isEmpty());
    QCOMPARE(d.f.RigSettings.GetHeader, QByteArray("PC"));
    QCOMPARE(d.f.RigSettings.SetHeader, QByteArray("PS"));
    QCOMPARE(d.f.RigSettings.StrLen, 31);
    QCOMPARE(d.f.RigSettings.Terminator, QByteArray("#"));
    QCOMPARE(d.f.RigSettings.SplitInverted, false);
    QCOMPARE(d.storedPower(), (Values{"2", "4", "08", "16", "32", "64", "128"}));

    // The power buttons' captions wait for the next display refresh.
    QCOMPARE(button(*d.f.form, "Button1")->text(), QStringLiteral("5W"));
}

void TestSettingsDialog::okUpdatesThePowerBar()
{
    DialogFixture d;
    TForm2& dialog = *d.dialog;
    // Current power "10", every stored preset at 100, and the bar at 0. Any change after Ok can
    // then only come from the new presets.
    d.f.form->power().SetCurrentPwr("10");
    d.storeSettings("EX048", "EX048", {"100", "100", "100", "100", "100", "100", "100"});
    powerBar(*d.f.form)->setValue(0);
    dialog.show();
    setPowerTexts(dialog, kPresets);
    dialog.Button1->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(powerBar(*d.f.form)->value(), 2859); // "10" ends the second of the presets' sections
}

void TestSettingsDialog::okWithLettersInAnswerLength()
{
    DialogFixture d;
    TForm2& dialog = *d.dialog;
    d.f.form->power().SetCurrentPwr("050");
    d.storeSettings("EX048", "EX048");
    dialog.show();
    QTest::mouseClick(dialog.CheckBox1, Qt::LeftButton);
    typeOver(dialog.Edit2, QStringLiteral("PC"));
    typeOver(dialog.Edit1, QStringLiteral("PS"));
    typeOver(dialog.Edit3, QStringLiteral("abc"));
    typeOver(dialog.Edit4, QStringLiteral("#"));
    QTest::mouseClick(dialog.RadioButton1, Qt::LeftButton);
    setPowerTexts(dialog, {"1", "2", "3", "4", "5", "6", "7"});

    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    // Letters in Edit3 bring one error box. The dialog stays open and stores none of its fields.
    QCOMPARE(d.f.boxes.texts(), QStringList{"'abc' is not a valid integer value."});
    QCOMPARE(d.f.boxes.shown().first().icon, MessageBoxes::Icon::Error);
    QCOMPARE(d.f.boxes.shown().first().caption, QStringLiteral("Kestrune 1.02"));
    QVERIFY(dialog.isVisible());
    // All or nothing: not even the fields before the bad one are stored, so "Cancel" now
    // leaves the settings exactly as they were.
    QCOMPARE(d.f.RigSettings.GetHeader, QByteArray("EX048"));
    QCOMPARE(d.f.RigSettings.SetHeader, QByteArray("EX048"));
    QCOMPARE(d.f.RigSettings.StrLen, 9);
    QCOMPARE(d.f.RigSettings.Terminator, QByteArray(";"));
    QCOMPARE(d.f.RigSettings.SplitInverted, true);
    QCOMPARE(d.storedPower(), kPresets);

    // The same mistake again shows the box again: the dialog's entry points fail on their own.
    d.f.boxes.clear();
    typeOver(dialog.Edit3, QStringLiteral("12"));
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(d.f.RigSettings.StrLen, 12);
    dialog.show();
    typeOver(dialog.Edit3, QStringLiteral("abc"));
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    QCOMPARE(d.f.boxes.texts(), QStringList{"'abc' is not a valid integer value."});
}

void TestSettingsDialog::okWhileCurrentPwrIsEmpty()
{
    DialogFixture d;
    TForm2& dialog = *d.dialog;
    QVERIFY(d.f.form->power().GetCurrentPwr().isEmpty()); // no power reply yet
    d.storeSettings("EX048", "EX048");
    dialog.show();
    QTest::mouseClick(dialog.CheckBox1, Qt::LeftButton);
    typeOver(dialog.Edit2, QStringLiteral("PC"));
    typeOver(dialog.Edit1, QStringLiteral("PS"));
    typeOver(dialog.Edit3, QStringLiteral("12"));
    typeOver(dialog.Edit4, QStringLiteral("#"));
    QTest::mouseClick(dialog.RadioButton1, Qt::LeftButton);
    setPowerTexts(dialog, {"1", "2", "3", "4", "5", "6", "7"});

    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    QCOMPARE(d.f.RigSettings.GetHeader, QByteArray("PC"));
    QCOMPARE(d.f.RigSettings.SetHeader, QByteArray("PS"));
    QCOMPARE(d.f.RigSettings.StrLen, 12);
    QCOMPARE(d.f.RigSettings.Terminator, QByteArray("#"));
    QCOMPARE(d.f.RigSettings.SplitInverted, false);
    QCOMPARE(d.storedPower(), (Values{"1", "2", "3", "4", "5", "6", "7"}));
    // No power reading yet is no error: the dialog closes, the bar waits for the rig.
    QCOMPARE(d.f.boxes.texts(), QStringList());
    QVERIFY(!dialog.isVisible());
    // With no reading yet, the bar stays at 0.
    QCOMPARE(powerBar(*d.f.form)->value(), 0);

    // The rig's first reading then shows on the new presets.
    d.f.server->raiseCustomReply(1, ByteArrayVariant::fromBytes("PC#"), ByteArrayVariant::fromBytes("PC4#"));
    QCOMPARE(d.f.form->power().GetCurrentPwr(), QByteArray("4"));
    QCOMPARE(powerBar(*d.f.form)->value(), 5716); // the top of the fourth section
}

void TestSettingsDialog::cancelStoresNothing()
{
    DialogFixture d;
    TForm2& dialog = *d.dialog;
    d.storeSettings("EX048", "EX048");
    const TRigSettings stored = d.f.RigSettings;
    dialog.show();
    QTest::mouseClick(dialog.CheckBox1, Qt::LeftButton);
    typeOver(dialog.Edit2, QStringLiteral("PC"));
    typeOver(dialog.Edit1, QStringLiteral("PS"));
    typeOver(dialog.Edit3, QStringLiteral("12"));
    QTest::mouseClick(dialog.RadioButton1, Qt::LeftButton);
    setPowerTexts(dialog, {"1", "2", "3", "4", "5", "6", "7"});

    QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QVERIFY(sameSettings(d.f.RigSettings, stored));
    QCOMPARE(dialog.Edit3->text(), QStringLiteral("12")); // kept while hidden

    // Showing from hidden reloads every field from the stored settings, dropping what was left
    // behind by Cancel.
    dialog.show();
    QCOMPARE(dialog.Edit2->text(), QStringLiteral("EX048"));
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("EX048"));
    QVERIFY(dialog.CheckBox1->isChecked());
    QCOMPARE(dialog.Edit3->text(), QStringLiteral("9"));
    QVERIFY(dialog.RadioButton2->isChecked());
    QCOMPARE(powerTexts(dialog), kPresets);
}

void TestSettingsDialog::closeBoxStoresNothing()
{
    DialogFixture d;
    TForm2& dialog = *d.dialog;
    d.f.form->power().SetCurrentPwr("050");
    d.storeSettings("EX048", "EX048");
    const TRigSettings stored = d.f.RigSettings;
    dialog.show();
    typeOver(dialog.Edit3, QStringLiteral("12"));
    // close() returns true: the close is accepted and acts as Cancel.
    QVERIFY(dialog.close());
    QVERIFY(!dialog.isVisible());
    QVERIFY(sameSettings(d.f.RigSettings, stored));
    QVERIFY(d.f.form); // the main window lives on

    // Reopening from the menu reloads the stored 9.
    menuItem(*d.f.form, "Settings1")->trigger();
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.Edit3->text(), QStringLiteral("9"));
}

void TestSettingsDialog::okChangesNothingOnDiskUntilTheEnd()
{
    // A plain FormFixture, so the settings file can be written before the main window loads it.
    FormFixture f;
    f.writeSettingsFile("[PowerCMD]\nSetHeader=EX048\nGetHeader=EX048\nTerminator=;\nStrLen=9\n"
                        "[Split]\nInverted=1\n"
                        "[PowerButtons]\nPButton1=5\nPButton2=10\nPButton3=20\nPButton4=40\nPButton5=60\n"
                        "PButton6=80\nPButton7=100\n"
                        "[Position]\nLeft=500\nTop=200\nOnTop=0\n");
    // The bytes on disk before any change, to show that Ok writes nothing to the file.
    const QByteArray onDisk = readFile(f.settingsPath());
    f.create();
    // No settingsApplied connection here, yet the dialog still writes into f.RigSettings.
    auto dialog = std::make_unique<TForm2>(f.RigSettings);
    f.form->power().SetCurrentPwr("050");
    dialog->show();
    QTest::mouseClick(dialog->CheckBox1, Qt::LeftButton);
    typeOver(dialog->Edit2, QStringLiteral("PC"));
    typeOver(dialog->Edit3, QStringLiteral("11"));
    QTest::mouseClick(dialog->RadioButton1, Qt::LeftButton);
    typeOver(dialog->Edit11, QStringLiteral("90"));
    QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(f.RigSettings.GetHeader, QByteArray("PC"));
    QCOMPARE(readFile(f.settingsPath()), onDisk);

    // At the program's end the new values are written.
    dialog.reset();
    f.destroy();
    TRigSettings written;
    WindowPlacement placement;
    loadSettings(f.settingsPath(), written, placement);
    QCOMPARE(written.GetHeader, QByteArray("PC"));
    QCOMPARE(written.SetHeader, QByteArray("EX048"));
    QCOMPARE(written.StrLen, 11);
    QCOMPARE(written.SplitInverted, false);
    QCOMPARE(written.PwrButtons[7], QByteArray("90"));
}

void TestSettingsDialog::focusStartsOnTheSplitGroup_data()
{
    QTest::addColumn<bool>("inverted");
    QTest::newRow("send inverted") << true;
    QTest::newRow("send normal") << false;
}

void TestSettingsDialog::focusStartsOnTheSplitGroup()
{
    QFETCH(bool, inverted);
    DialogFixture d;
    TForm2& dialog = *d.dialog;
    // Values out of order, as a settings file may give them.
    const Values unordered{"5", "10", "20", "40", "60", "1", "1"};
    d.storeSettings("EX048", "EX048", unordered);
    d.f.RigSettings.SplitInverted = inverted;
    QVERIFY(showActive(dialog));
    // The checked radio button takes the focus on showing, so no power field holds it and none is
    // validated.
    QCOMPARE(QApplication::focusWidget(), inverted ? dialog.RadioButton2 : dialog.RadioButton1);

    // The first click elsewhere rewrites nothing the operator did not touch.
    QTest::mouseClick(dialog.Edit3, Qt::LeftButton);
    QCOMPARE(powerTexts(dialog), unordered);
    // Ok stores the out-of-order values as they are, because no power field lost the focus.
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    QCOMPARE(d.storedPower(), unordered);

    // Shown again after the focus was in a power field: the split group again.
    QVERIFY(showActive(dialog));
    // Cancel while a power field has the focus. The next showing still puts the focus on the split
    // group.
    dialog.Edit6->setFocus(Qt::MouseFocusReason);
    dialog.Button2->click();
    QVERIFY(showActive(dialog));
    QCOMPARE(QApplication::focusWidget(), inverted ? dialog.RadioButton2 : dialog.RadioButton1);
}

void TestSettingsDialog::okAfterALoadFailureIsWrittenAtTheEnd()
{
    FormFixture f;
    // A non-numeric power value, with most keys missing. Loading reports the error once.
    f.writeSettingsFile("[PowerCMD]\nGetHeader=PC\n[PowerButtons]\nPButton1=5\nPButton2=abc\n");
    f.create();
    QCOMPARE(f.boxes.texts(), QStringList{"'abc' is not a valid integer value."});
    // Clears the load error so later checks see only the dialog's own boxes.
    f.boxes.clear();
    auto dialog = std::make_unique<TForm2>(f.RigSettings);
    QObject::connect(dialog.get(), &TForm2::settingsApplied, f.form.get(), &TForm1::onSettingsApplied);

    // The dialog shows what was read; a power value that is no number is refused, and
    // nothing is stored.
    dialog->show();
    QCOMPARE(dialog->Edit2->text(), QString("PC"));
    // Power keys missing from the file show as empty fields.
    QCOMPARE(powerTexts(*dialog), (Values{"5", "abc", "", "", "", "", ""}));
    dialog->Button1->click();
    QCOMPARE(f.boxes.texts(), QStringList{"'abc' is not a valid integer value."});
    QVERIFY(dialog->isVisible());
    // The refused Ok leaves the unreadable value stored as loaded.
    QCOMPARE(f.RigSettings.PwrButtons[2], QByteArray("abc"));

    // The operator's fix is accepted, and the end of the session writes it.
    setPowerTexts(*dialog, {"5", "10", "20", "40", "60", "80", "100"});
    // With all seven values numeric and ascending, Ok is accepted and hides the dialog.
    dialog->Button1->click();
    QVERIFY(!dialog->isVisible());
    dialog.reset();
    f.destroy();
    TRigSettings written;
    WindowPlacement placement;
    loadSettings(f.settingsPath(), written, placement);
    QCOMPARE(written.GetHeader, QByteArray("PC"));
    QCOMPARE(written.PwrButtons[2], QByteArray("10"));
    QCOMPARE(written.PwrButtons[7], QByteArray("100"));
}

// Creates the application object and runs every slot in order. The moc include follows because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
