/*
 * Stores the reading and the step callbacks that accessibility code reads back. setReading
 * announces only a change of the value to assistive technology, and stepUp and stepDown do nothing
 * until setSteps has supplied callbacks.
 */
#include "platform/ReadingBar.h"

#include "platform/Accessibility.h"

#include <QAccessible>

ReadingBar::ReadingBar(QWidget* parent) : QProgressBar(parent) {}

void ReadingBar::setReading(double value, double maximum, const QString& text)
{
    // The value is compared before it is stored, so setting the same value again sends no event.
    const bool valueChanged = value != m_value;
    m_value = value;
    m_maximum = maximum;
    m_text = text;
    if (valueChanged) {
        QAccessibleValueChangeEvent event(this, value);
        announce(&event);
    }
}

void ReadingBar::setSteps(std::function<void()> up, const QString& upDescription, std::function<void()> down,
                          const QString& downDescription)
{
    m_stepUp = std::move(up);
    m_stepUpDescription = upDescription;
    m_stepDown = std::move(down);
    m_stepDownDescription = downDescription;
}

void ReadingBar::stepUp()
{
    if (m_stepUp)
        m_stepUp();
}

void ReadingBar::stepDown()
{
    if (m_stepDown)
        m_stepDown();
}
