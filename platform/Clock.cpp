#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

class QtClockTimer : public ClockTimer {
public:
    QtClockTimer()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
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

Clock* g_current = nullptr;

} // namespace

Clock& Clock::current()
{
    return g_current ? *g_current : qtClock();
}

void Clock::setCurrent(Clock* clock)
{
    g_current = clock;
}

std::unique_ptr<ClockTimer> QtClock::createTimer()
{
    return std::make_unique<QtClockTimer>();
}

qint64 QtClock::nowMs() const
{
    static QElapsedTimer elapsed = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return elapsed.elapsed();
}
