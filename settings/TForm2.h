#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct TRigSettings;

// The settings dialog: edits the power-command headers, the reply length, the end string,
// the split behaviour and the seven power values held in RigSettings. It is created hidden at
// start, lives until the end and is shown without being modal. "Ok" stores the fields into
// RigSettings (memory only: the file is written at the program's end), all fields or none,
// and updates the main window's power bar (through settingsApplied); "Cancel" and the close
// box only hide it. It opens with the focus on the split group's checked button.
//
// Its handlers may raise: the buttons, the check box, the showing and the power fields' focus
// changes are wired through the error guard.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    // panel: the window the dialog belongs to (and is deleted with); a window manager keeps
    // the dialog above it.
    explicit TForm2(TRigSettings& rigSettings, QWidget* panel = nullptr);
    ~TForm2() override;

    // --- controls (objectName = the name) ---
    QGroupBox* GroupBox2 = nullptr; // power command
    QLabel* StaticText2 = nullptr;
    QLineEdit* Edit2 = nullptr;     // GetHeader
    QCheckBox* CheckBox1 = nullptr; // "Same as  Set TxPWR"
    QLineEdit* Edit1 = nullptr;     // SetHeader
    QLabel* Label2 = nullptr;
    QLineEdit* Edit3 = nullptr; // StrLen
    QLabel* Label1 = nullptr;
    QLineEdit* Edit4 = nullptr;     // Terminator
    QGroupBox* GroupBox3 = nullptr; // power values
    QLabel* Label4 = nullptr;
    QLineEdit* Edit5 = nullptr; // PwrButtons[1..7], Tag 1..7
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QLineEdit* Edit9 = nullptr;
    QLineEdit* Edit10 = nullptr;
    QLineEdit* Edit11 = nullptr;
    QGroupBox* GroupBox1 = nullptr;       // split behaviour
    QRadioButton* RadioButton1 = nullptr; // "Send normal"
    QRadioButton* RadioButton2 = nullptr; // "Send inverted"
    QLabel* Label5 = nullptr;
    QPushButton* Button1 = nullptr; // "Ok"
    QPushButton* Button2 = nullptr; // "Cancel"

    // --- handlers ---
    // Fills the controls from RigSettings; runs when the dialog goes from hidden to shown.
    void FormShow();
    // Makes the set-header field follow the check box.
    void UpdateFields();
    void CheckBox1Click();
    // Validates the power field that lost the focus and orders the seven power values.
    void ValidatePwrField(QLineEdit* Sender);
    void Button1Click(); // "Ok"
    void Button2Click(); // "Cancel"

    // The background of the set-header field while it follows the get-header field.
    static QColor inactiveCaptionColor();

signals:
    // "Ok" stored the fields into the settings record: the power bar is to follow the
    // new presets.
    void settingsApplied();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void nameFieldsForAssistiveTechnology();
    void wireEvents();
    // The controls of GroupBox3 in their order (the label first, then the power fields).
    QList<QWidget*> powerGroupControls() const;
    // The seven power fields, each at the index of its Tag (element 0 unused).
    QList<QLineEdit*> powerEditsByTag() const;

    TRigSettings& m_rigSettings;
};
