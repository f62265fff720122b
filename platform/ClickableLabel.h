#pragma once

#include <QLabel>

// A label that reports a click (press and release of the left button inside it), the way
// the panel's readouts and captions act as buttons. Presses on it never reach the window
// beneath, so they do not start a window drag.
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
};
