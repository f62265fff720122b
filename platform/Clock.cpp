/*
 * Provides the Qt-backed clock and its timers, and picks the clock at each call of
 * Clock::current().
 */
#include "platform/Clock.h"

#include "platform/ProgramState.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

class QtClockTimer : public ClockTimer {
public:
    QtClockTimer()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        // The timer is a member, so the connection ends when this object is destroyed.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (onTick)
                onTick();
        });
    }
    void start(int intervalMs) override { m_timer.start(intervalMs); }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};

QtClock& qtClock()
{
    static QtClock clock;
    return clock;
}

} // namespace

Clock& Clock::current()
{
    Clock* installed = programState().clock;
    return installed ? *installed : qtClock();
}

std::unique_ptr<ClockTimer> QtClock::createTimer()
{
    return std::make_unique<QtClockTimer>();
}

qint64 QtClock::nowMs() const
{
    // Started on the first call, so nowMs counts from the first query, not from program start.
    static QElapsedTimer elapsed = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return elapsed.elapsed();
}
