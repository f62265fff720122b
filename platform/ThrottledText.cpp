/*
 * Passes texts to a callback at most once per interval. A new text while idle is applied at once
 * and sets the timer's interval. Later texts only replace the latest, which the end of the
 * interval applies. A timer interval of zero marks the idle state.
 */
#include "platform/ThrottledText.h"

#include "platform/Timer.h"

ThrottledText::ThrottledText(int intervalMs, std::function<void(const QString&)> apply, QObject* parent)
    : QObject(parent), m_apply(std::move(apply)), m_timer(new Timer(this)), m_intervalMs(intervalMs)
{
    connect(m_timer, &Timer::timeout, this, &ThrottledText::intervalEnded);
}

ThrottledText::~ThrottledText() = default;

void ThrottledText::set(const QString& text)
{
    m_latest = text;
    if (m_timer->interval() != 0)
        return; // handed on when the interval ends
    if (m_haveApplied && text == m_applied)
        return;
    m_haveApplied = true;
    m_applied = text;
    m_timer->setInterval(m_intervalMs);
    m_apply(text);
}

void ThrottledText::setAtOnce(const QString& text)
{
    m_timer->setInterval(0);
    m_haveApplied = true;
    m_applied = m_latest = text;
    m_apply(text);
}

void ThrottledText::intervalEnded()
{
    // Nothing newer arrived during the interval, so the zero interval lets set() apply the next
    // text at once.
    if (m_latest == m_applied) {
        m_timer->setInterval(0);
        return;
    }
    // The timer goes on: another interval passes before the next text is handed on.
    m_applied = m_latest;
    m_apply(m_applied);
}
