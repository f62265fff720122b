#pragma once

#include <QAccessible>
#include <QLabel>

// A label that reports a click (press and release of the left button inside it), the way
// the panel's readouts and captions act as buttons. Presses on it never reach the window
// beneath, so they do not start a window drag.
//
// To assistive technology it is a control of its own role (a label by default, a radio
// button or a check box for an indicator) whose one action, "Press", does what a click does.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    enum class AutoSize { Off, KeepLeft };

    ClickableLabel(const QString& text, QWidget* parent);

    // "Sizes itself to its text": with KeepLeft the label takes the size of its caption,
    // its left edge fixed, whenever setCaption() changes it.
    void setAutoSize(AutoSize autoSize);
    // Sets the text and, with AutoSize::KeepLeft, fits the label to it.
    void setCaption(const QString& text);
    // Draws the label faded into its background, its colours kept (the rig is offline).
    void setDimmed(bool dimmed);
    bool isDimmed() const { return m_dimmed; }

    // What assistive technology is told. A radio button or a check box is checkable; a change
    // of its checked state is announced.
    void setAccessibleRole(QAccessible::Role role) { m_accessibleRole = role; }
    QAccessible::Role accessibleRole() const { return m_accessibleRole; }
    bool isCheckable() const;
    void setChecked(bool checked);
    bool isChecked() const { return m_checked; }
    // The keys that do what a click does ("Alt+A"), as assistive technology tells them.
    void setKeyBinding(const QString& keys) { m_keyBinding = keys; }
    const QString& keyBinding() const { return m_keyBinding; }
    // Does what a click does (the accessible action "Press").
    void click() { emit clicked(); }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fitToText();

    AutoSize m_autoSize = AutoSize::Off;
    bool m_pressed = false;
    bool m_dimmed = false;
    QAccessible::Role m_accessibleRole = QAccessible::StaticText;
    bool m_checked = false;
    QString m_keyBinding;
};
