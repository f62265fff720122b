/*
 * Turns a QLabel into a button-like control: a left press and release inside it emits clicked(),
 * it can resize itself to its caption, it can be dimmed through an opacity effect, and its checked
 * state is announced to assistive technology.
 */
#include "platform/ClickableLabel.h"

#include "platform/Accessibility.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>

namespace {

// How much of a dimmed label's colour shows over the black panel.
constexpr qreal kDimmedOpacity = 0.35;

} // namespace

ClickableLabel::ClickableLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    // Keeps presses on the label from reaching the parent window.
    setAttribute(Qt::WA_NoMousePropagation);
    setAutoFillBackground(false); // transparent: the window's black shows through
}

void ClickableLabel::setAutoSize(AutoSize autoSize)
{
    m_autoSize = autoSize;
    fitToText();
}

void ClickableLabel::setCaption(const QString& text)
{
    setText(text);
    fitToText();
}

void ClickableLabel::setDimmed(bool dimmed)
{
    if (dimmed == m_dimmed)
        return;
    m_dimmed = dimmed;
    if (dimmed) {
        // The early return above means a second setDimmed(true) never stacks another effect; the
        // label takes ownership of this one.
        auto* effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(kDimmedOpacity);
        setGraphicsEffect(effect);
    } else {
        setGraphicsEffect(nullptr); // deletes the effect
    }
}

bool ClickableLabel::isCheckable() const
{
    return m_accessibleRole == QAccessible::RadioButton || m_accessibleRole == QAccessible::CheckBox;
}

void ClickableLabel::setChecked(bool checked)
{
    if (checked == m_checked)
        return;
    m_checked = checked;
    // Only a real change is announced; setting the same state again says nothing.
    notifyCheckedChanged(this);
}

void ClickableLabel::fitToText()
{
    if (m_autoSize == AutoSize::KeepLeft)
        resize(sizeHint());
}

void ClickableLabel::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the label, or one without a left press before it, emits nothing, so
    // dragging off the label cancels the click.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}
