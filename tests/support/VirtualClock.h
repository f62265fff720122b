#pragma once

#include "platform/Clock.h"

#include <vector>

// A clock for tests: time stands still until advance() moves it, firing every tick that
// falls due on the way, in time order (ticks due at the same moment in the order their
// counts were started). A tick handler may start and stop timers; what it starts is
// honoured within the same advance().
class VirtualClock : public Clock {
public:
    VirtualClock() = default;
    ~VirtualClock() override;
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

    std::unique_ptr<ClockTimer> createTimer() override;
    qint64 nowMs() const override { return m_nowMs; }

    void advance(qint64 ms);
    // Moves to an absolute time (not before now).
    void advanceTo(qint64 timeMs);

private:
    class VirtualTimer;
    friend class VirtualTimer;

    void add(VirtualTimer* timer);
    void remove(VirtualTimer* timer);
    VirtualTimer* nextDue(qint64 limitMs) const;

    qint64 m_nowMs = 0;
    quint64 m_sequence = 0;
    std::vector<VirtualTimer*> m_timers;
};
