#include "settings/TForm2.h"

#include "platform/Accessibility.h"
#include "platform/ErrorReporter.h"
#include "platform/IntConversion.h"
#include "settings/PowerValueOrder.h"
#include "settings/RigSettings.h"
#include "settings/TypingLimit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

namespace {

constexpr int kClientWidth = 355;
constexpr int kClientHeight = 214;
constexpr QPoint kFirstPosition{694, 356};
constexpr int kPowerFieldCount = 7;

// Qt has no palette role for title bars: this is the desktop's usual inactive title colour.
const QColor kInactiveCaption{0xBF, 0xCD, 0xDB};

int tagOf(const QObject* control)
{
    return control->property("Tag").toInt();
}

QByteArray bytesOf(const QLineEdit* edit)
{
    return edit->text().toLatin1();
}

void setBytes(QLineEdit* edit, const QByteArray& bytes)
{
    TypingLimit::setProgramText(edit, QString::fromLatin1(bytes));
}

void setBackground(QLineEdit* edit, const QColor& color)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, color);
    edit->setPalette(palette);
}

} // namespace

TForm2::TForm2(TRigSettings& rigSettings, QWidget* panel)
    : QWidget(panel, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowCloseButtonHint),
      m_rigSettings(rigSettings)
{
    installAccessibleFactory();
    setAccessibleRole(this, QAccessible::Dialog);
    setObjectName("Form2");
    setWindowTitle(QStringLiteral("Settings"));
    setFixedSize(kClientWidth, kClientHeight);
    move(kFirstPosition);

    QFont dialogFont{QStringLiteral("MS Sans Serif")};
    dialogFont.setPixelSize(11);
    // The stand-in face is wider than the bitmap face the dialog was laid out for: drawn a
    // little narrower, every caption fits the box it was given.
    if (!QFontDatabase::hasFamily(dialogFont.family()))
        dialogFont.setStretch(QFont::SemiCondensed);
    setFont(dialogFont);
    QPalette dialogPalette = palette();
    dialogPalette.setColor(QPalette::Window, dialogPalette.color(QPalette::Button));
    setPalette(dialogPalette);
    setAutoFillBackground(true);

    createControls();
    wireEvents();
}

TForm2::~TForm2() = default;

void TForm2::createControls()
{
    auto place = [](QWidget* control, const char* name, QRect geometry, int tag = 0) {
        control->setObjectName(name);
        control->setGeometry(geometry);
        control->setProperty("Tag", tag);
    };
    auto makeGroup = [&](const char* name, QRect geometry, const char* caption) {
        auto* group = new QGroupBox(QString::fromLatin1(caption), this);
        place(group, name, geometry);
        return group;
    };
    auto makeLabel = [&](QWidget* parent, const char* name, QRect geometry, const char* caption,
                         Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop) {
        auto* label = new QLabel(QString::fromLatin1(caption), parent);
        place(label, name, geometry);
        label->setAlignment(alignment);
        return label;
    };
    auto makeEdit = [&](QWidget* parent, const char* name, QRect geometry, const char* text, int maxTyped,
                        int tag = 0) {
        auto* edit = new QLineEdit(QString::fromLatin1(text), parent);
        place(edit, name, geometry, tag);
        new TypingLimit(maxTyped, edit);
        return edit;
    };

    // Created in the order of the dialog's definition: a group's controls are found in this
    // order (FormShow gives the power values by it).
    GroupBox2 = makeGroup("GroupBox2", {8, 0, 337, 73}, "TxPower Command properties");
    StaticText2 = makeLabel(GroupBox2, "StaticText2", {8, 18, 62, 17}, "Get TxPWR", Qt::AlignHCenter | Qt::AlignTop);
    Edit2 = makeEdit(GroupBox2, "Edit2", {72, 15, 57, 21}, "", 8);
    CheckBox1 = new QCheckBox(QStringLiteral("Same as  Set TxPWR"), GroupBox2);
    place(CheckBox1, "CheckBox1", {136, 16, 121, 18});
    CheckBox1->setChecked(true);
    Edit1 = makeEdit(GroupBox2, "Edit1", {264, 15, 57, 21}, "", 8);
    Label2 = makeLabel(GroupBox2, "Label2", {8, 48, 71, 13}, "Answer Length");
    Edit3 = makeEdit(GroupBox2, "Edit3", {88, 44, 33, 21}, "9", 3);
    Label1 = makeLabel(GroupBox2, "Label1", {128, 48, 54, 13}, "End symbol");
    Edit4 = makeEdit(GroupBox2, "Edit4", {192, 44, 17, 21}, ";", 1);

    GroupBox3 = makeGroup("GroupBox3", {8, 80, 337, 57}, "Set Power buttons value");
    Label4 = makeLabel(GroupBox3, "Label4", {280, 20, 28, 13}, "Watts");
    QLineEdit** powerFields[kPowerFieldCount] = {&Edit5, &Edit6, &Edit7, &Edit8, &Edit9, &Edit10, &Edit11};
    for (int i = 0; i < kPowerFieldCount; ++i) {
        const QByteArray name = "Edit" + QByteArray::number(i + 5);
        *powerFields[i] = makeEdit(GroupBox3, name.constData(), {8 + 40 * i, 16, 25, 21}, "000", 3, i + 1);
    }

    GroupBox1 = makeGroup("GroupBox1", {8, 144, 193, 65}, "Split Command when VFO-B is active");
    RadioButton1 = new QRadioButton(QStringLiteral("Send normal"), GroupBox1);
    place(RadioButton1, "RadioButton1", {16, 16, 113, 17});
    RadioButton2 = new QRadioButton(QStringLiteral("Send inverted"), GroupBox1);
    place(RadioButton2, "RadioButton2", {16, 40, 113, 17});
    RadioButton2->setChecked(true);

    Label5 = makeLabel(this, "Label5", {224, 144, 113, 13}, "Kestrune Version 1.01", Qt::AlignLeft | Qt::AlignVCenter);

    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    place(Button1, "Button1", {208, 184, 65, 25});
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    place(Button2, "Button2", {280, 184, 65, 25});
    // Neither button is pressed by Enter or Esc from another control; Enter presses the button
    // that has the focus, as Space does.
    for (QPushButton* button : {Button1, Button2}) {
        button->setAutoDefault(true);
        button->setDefault(false);
    }

    nameFieldsForAssistiveTechnology();

    // The groups in their tab order (GroupBox1, GroupBox2, the buttons, GroupBox3), each
    // group's controls in theirs.
    const QList<QWidget*> tabOrder = {RadioButton1, RadioButton2, Edit2, Edit1, Edit3, CheckBox1, Edit4,  Button1,
                                      Button2,      Edit5,        Edit6, Edit7, Edit8, Edit9,     Edit10, Edit11};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void TForm2::nameFieldsForAssistiveTechnology()
{
    // Each field is named by its own caption, not by its group's title.
    StaticText2->setBuddy(Edit2);
    Label2->setBuddy(Edit3);
    Label1->setBuddy(Edit4);
    Edit1->setAccessibleName(QStringLiteral("Set TxPWR"));
    Edit2->setAccessibleDescription(QStringLiteral("The header of the power query"));
    Edit1->setAccessibleDescription(QStringLiteral("The header of the power setting"));
    Edit3->setAccessibleDescription(QStringLiteral("How many characters the rig's answer to a power query has"));
    Edit4->setAccessibleDescription(QStringLiteral("The character that ends every command and answer"));
    const QList<QLineEdit*> powerFields = powerEditsByTag();
    for (int tag = 1; tag <= kPowerFieldCount; ++tag) {
        powerFields[tag]->setAccessibleName(QStringLiteral("Power button %1, watts").arg(tag));
        powerFields[tag]->setAccessibleDescription(
            QStringLiteral("The watts power button %1 sets; the values never decrease from left to right").arg(tag));
    }
}

void TForm2::wireEvents()
{
    // The entry-point names differ from the main window's own "Button1Click": the error guard
    // remembers failures per name.
    connect(Button1, &QPushButton::clicked, this,
            [this] { runGuarded("Form2.Button1Click", Trigger::Operator, [this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this,
            [this] { runGuarded("Form2.Button2Click", Trigger::Operator, [this] { Button2Click(); }); });
    // toggled, not clicked: a tick set by FormShow runs the handler too, as a click would.
    connect(CheckBox1, &QCheckBox::toggled, this,
            [this] { runGuarded("Form2.CheckBox1Click", Trigger::Operator, [this] { CheckBox1Click(); }); });
    for (QLineEdit* edit : {Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11})
        edit->installEventFilter(this);
}

QColor TForm2::inactiveCaptionColor()
{
    return kInactiveCaption;
}

QList<QWidget*> TForm2::powerGroupControls() const
{
    return GroupBox3->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

QList<QLineEdit*> TForm2::powerEditsByTag() const
{
    QList<QLineEdit*> edits(kPowerFieldCount + 1, nullptr);
    for (QWidget* control : powerGroupControls()) {
        auto* edit = qobject_cast<QLineEdit*>(control);
        const int tag = tagOf(control);
        if (edit && tag >= 1 && tag <= kPowerFieldCount)
            edits[tag] = edit;
    }
    return edits;
}

void TForm2::showEvent(QShowEvent* event)
{
    // A spontaneous show is the window manager restoring the window: not a new showing.
    if (!event->spontaneous()) {
        runGuarded("Form2.FormShow", Trigger::Operator, [this] { FormShow(); });
        // The focus starts on the first control in tab order, the split group's checked
        // button, not in a power field whose leaving would reorder values nobody touched.
        (RadioButton2->isChecked() ? RadioButton2 : RadioButton1)->setFocus(Qt::TabFocusReason);
    }
    QWidget::showEvent(event);
}

void TForm2::closeEvent(QCloseEvent* event)
{
    // The close box acts as "Cancel".
    Button2Click();
    event->accept();
}

bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    // A power field is validated when the focus moves from it to another control of this
    // dialog, not when another window or a popup takes the focus. The focus widget is already
    // the new one when the old one is told.
    if (event->type() == QEvent::FocusOut) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        QWidget* next = QApplication::focusWidget();
        if (edit && next && next != edit && next->window() == this)
            runGuarded("Form2.ValidatePwrField", Trigger::Operator, [this, edit] { ValidatePwrField(edit); });
    }
    return QWidget::eventFilter(watched, event);
}

void TForm2::FormShow()
{
    setBytes(Edit2, m_rigSettings.GetHeader);
    setBytes(Edit1, m_rigSettings.SetHeader);
    CheckBox1->setChecked(Edit1->text() == Edit2->text());
    setBytes(Edit3, QByteArray::number(m_rigSettings.StrLen));
    setBytes(Edit4, m_rigSettings.Terminator);
    if (m_rigSettings.SplitInverted)
        RadioButton2->setChecked(true);
    else
        RadioButton1->setChecked(true);

    // The power values go by the fields' places in the group (the label "Watts" is place 0).
    const QList<QWidget*> controls = powerGroupControls();
    for (qsizetype place = 0; place < controls.size(); ++place) {
        auto* edit = qobject_cast<QLineEdit*>(controls[place]);
        if (edit && tagOf(edit) != 0 && place >= 1 && place <= kPowerFieldCount)
            setBytes(edit, m_rigSettings.PwrButtons[place]);
    }
    UpdateFields();
}

void TForm2::UpdateFields()
{
    if (CheckBox1->isChecked()) {
        Edit1->setReadOnly(true);
        setBackground(Edit1, kInactiveCaption);
        TypingLimit::setProgramText(Edit1, Edit2->text());
    } else {
        Edit1->setReadOnly(false);
        setBackground(Edit1, QApplication::palette().color(QPalette::Base));
    }
}

void TForm2::CheckBox1Click()
{
    UpdateFields();
}

void TForm2::ValidatePwrField(QLineEdit* Sender)
{
    const int tag = tagOf(Sender);
    if (tag < 1 || tag > kPowerFieldCount)
        return;
    // A text that is no integer gets the stored value back, not what the field showed before.
    if (!isInteger(bytesOf(Sender)))
        setBytes(Sender, m_rigSettings.PwrButtons[tag]);

    const QList<QLineEdit*> edits = powerEditsByTag();
    QList<QByteArray> values;
    for (int t = 1; t <= kPowerFieldCount; ++t)
        values.append(edits[t] ? bytesOf(edits[t]) : m_rigSettings.PwrButtons[t]);

    const QList<QByteArray> ordered = orderedPowerValues(values);
    for (int t = 1; t <= kPowerFieldCount; ++t) {
        if (edits[t] && bytesOf(edits[t]) != ordered[t - 1])
            setBytes(edits[t], ordered[t - 1]);
    }
}

void TForm2::Button1Click()
{
    // Every field is converted before anything is stored, and then all are stored together:
    // a field that is no number stores nothing. The power values must be numbers too, so
    // the record is whole once "Ok" has been accepted (also after a file that failed to load).
    TRigSettings accepted = m_rigSettings;
    accepted.GetHeader = bytesOf(Edit2);
    accepted.SetHeader = bytesOf(Edit1);
    accepted.StrLen = strToInt(bytesOf(Edit3));
    accepted.Terminator = bytesOf(Edit4);
    accepted.SplitInverted = RadioButton2->isChecked();
    const QList<QLineEdit*> edits = powerEditsByTag();
    for (int tag = 1; tag <= kPowerFieldCount; ++tag) {
        if (!edits[tag])
            continue;
        strToInt(bytesOf(edits[tag]));
        accepted.PwrButtons[tag] = bytesOf(edits[tag]);
    }
    m_rigSettings = accepted;
    emit settingsApplied();
    hide();
}

void TForm2::Button2Click()
{
    hide();
}
