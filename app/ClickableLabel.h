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

    // "Sizes itself to its text": after every text change the label takes the size of its
    // text, its left edge fixed.
    void setAutoSize(AutoSize autoSize);
    void setText(const QString& text);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fitToText();

    AutoSize m_autoSize = AutoSize::Off;
    bool m_pressed = false;
};
