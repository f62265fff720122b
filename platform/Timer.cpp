/*
 * Wraps a clock-made timer so each tick emits timeout; setInterval restarts it only on a real
 * change.
 */
#include "platform/Timer.h"

#include "platform/Clock.h"

Timer::Timer(QObject* parent) : Timer(Clock::current(), parent) {}

Timer::Timer(Clock& clock, QObject* parent) : QObject(parent), m_timer(clock.createTimer())
{
    m_timer->onTick = [this] { emit timeout(); };
}

Timer::~Timer() = default;

void Timer::setInterval(int intervalMs)
{
    if (intervalMs < 0)
        intervalMs = 0;
    // Same value: return, so a running count goes on.
    if (intervalMs == m_intervalMs)
        return;
    m_intervalMs = intervalMs;
    if (intervalMs == 0)
        m_timer->stop();
    else
        m_timer->start(intervalMs);
}
