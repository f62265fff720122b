#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

// One count-down of a clock: started with an interval it calls onTick once per interval,
// repeating, until stopped or started again (which restarts the count).
class ClockTimer {
public:
    virtual ~ClockTimer() = default;
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    std::function<void()> onTick;
};

// Where timers get their time. The program runs on QtClock (the event loop's timers);
// tests install a VirtualClock so schedules run without waiting on the wall clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::unique_ptr<ClockTimer> createTimer() = 0;
    virtual qint64 nowMs() const = 0;

    // The clock new timers use: programState().clock, or the Qt clock when none is installed.
    static Clock& current();
};

// The event loop's clock: each timer is a QTimer, so ticks arrive through the loop and at
// most one tick of a timer is ever pending.
class QtClock : public Clock {
public:
    std::unique_ptr<ClockTimer> createTimer() override;
    qint64 nowMs() const override;
};
