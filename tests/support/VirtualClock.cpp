/*
 * Gives tests a clock that moves only when advanced. Each timer registers with the clock when it
 * is created and deregisters when it is destroyed, and the clock's destructor detaches any timers
 * that are still alive. advanceTo repeatedly takes the earliest running timer due within the
 * limit, breaking ties by a sequence stamp renewed on every start and every tick. It then sets the
 * time to that tick, schedules the next repeat and calls the handler. Any timer started or
 * restarted by a handler is picked up in the same loop.
 */
#include "support/VirtualClock.h"

#include "platform/ProgramState.h"

#include <algorithm>

class VirtualClock::VirtualTimer : public ClockTimer {
public:
    explicit VirtualTimer(VirtualClock* clock) : m_clock(clock) { m_clock->add(this); }
    ~VirtualTimer() override
    {
        if (m_clock)
            m_clock->remove(this);
    }

    void start(int intervalMs) override
    {
        // A zero or negative interval becomes 1 ms, so a repeating timer always moves time
        // forward.
        m_intervalMs = std::max(intervalMs, 1);
        m_running = true;
        // A timer whose clock is gone only records that it is running.
        if (m_clock) {
            m_dueMs = m_clock->m_nowMs + m_intervalMs;
            m_order = ++m_clock->m_sequence;
        }
    }
    void stop() override { m_running = false; }

    VirtualClock* m_clock;
    bool m_running = false;
    int m_intervalMs = 0;
    qint64 m_dueMs = 0;
    quint64 m_order = 0;
};

VirtualClock::~VirtualClock()
{
    for (VirtualTimer* timer : m_timers)
        timer->m_clock = nullptr;
    // Clears the program-wide clock pointer when it still points at this clock.
    if (programState().clock == this)
        programState().clock = nullptr;
}

std::unique_ptr<ClockTimer> VirtualClock::createTimer()
{
    return std::make_unique<VirtualTimer>(this);
}

void VirtualClock::add(VirtualTimer* timer)
{
    m_timers.push_back(timer);
}

void VirtualClock::remove(VirtualTimer* timer)
{
    std::erase(m_timers, timer);
}

VirtualClock::VirtualTimer* VirtualClock::nextDue(qint64 limitMs) const
{
    VirtualTimer* best = nullptr;
    for (VirtualTimer* timer : m_timers) {
        if (!timer->m_running || timer->m_dueMs > limitMs)
            continue;
        // Between two timers both due at 100, the one stamped 3 fires before the one stamped 5.
        if (!best || timer->m_dueMs < best->m_dueMs
            || (timer->m_dueMs == best->m_dueMs && timer->m_order < best->m_order))
            best = timer;
    }
    return best;
}

void VirtualClock::advance(qint64 ms)
{
    advanceTo(m_nowMs + ms);
}

void VirtualClock::advanceTo(qint64 timeMs)
{
    while (VirtualTimer* timer = nextDue(timeMs)) {
        m_nowMs = std::max(m_nowMs, timer->m_dueMs);
        // Schedule the repeat before the tick, so a handler that restarts or stops the
        // timer overrides it.
        timer->m_dueMs = m_nowMs + timer->m_intervalMs;
        timer->m_order = ++m_sequence;
        if (timer->onTick)
            timer->onTick();
    }
    // Ends at the requested time, or stays where it is when that time is earlier than now.
    m_nowMs = std::max(m_nowMs, timeMs);
}
