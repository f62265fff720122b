/*
 * Runs Timer on a VirtualClock installed as the program clock, so ticks come only while a test
 * advances virtual time, and each lands at an exact millisecond. makeTimer logs every tick as
 * name@time before any handler runs, and the tests compare the whole log. The cases fix the rules
 * of setInterval: zero or below stops the timer, a new value counts from the moment it is set, and
 * the same value leaves a running timer's rhythm alone.
 */
#include "platform/ProgramState.h"
#include "platform/Timer.h"
#include "support/VirtualClock.h"

#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

class TestTimer : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void intervalRules_data();
    void intervalRules();
    void handlerStopsItself();
    void handlerChangesInterval();
    void timersDueTogetherFireInStartOrder();
    void blinkHandOverKeepsRhythm_data();
    void blinkHandOverKeepsRhythm();

private:
    // A timer whose ticks are logged as "<name>@<ms>".
    Timer* makeTimer(const QString& name, std::function<void()> onTick = {});

    std::unique_ptr<VirtualClock> m_clock;
    std::vector<std::unique_ptr<Timer>> m_timers;
    QStringList m_log;
};

void TestTimer::init()
{
    m_log.clear();
    m_clock = std::make_unique<VirtualClock>();
    programState().clock = m_clock.get();
}

void TestTimer::cleanup()
{
    // The timers are destroyed first and the clock last, so the clock outlives every timer.
    m_timers.clear();
    resetProgramState();
    m_clock.reset();
}

Timer* TestTimer::makeTimer(const QString& name, std::function<void()> onTick)
{
    m_timers.push_back(std::make_unique<Timer>());
    Timer* timer = m_timers.back().get();
    // name and onTick are copied into the handler, which lives as long as the connection rather
    // than this call.
    connect(timer, &Timer::timeout, this, [this, name, onTick] {
        m_log << QStringLiteral("%1@%2").arg(name).arg(m_clock->nowMs());
        if (onTick)
            onTick();
    });
    return timer;
}

// Each step is "<ms>:<interval>": at that time (absolute), set the interval.
void TestTimer::intervalRules_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("untilMs");
    QTest::addColumn<QStringList>("ticks");

    QTest::newRow("stopped at start") << QStringList{} << 1000 << QStringList{};
    QTest::newRow("repeats") << QStringList{"0:30"} << 100 << QStringList{"t@30", "t@60", "t@90"};
    QTest::newRow("zero stops") << QStringList{"0:100", "250:0"} << 1000 << QStringList{"t@100", "t@200"};
    QTest::newRow("zero when stopped does nothing") << QStringList{"0:0", "10:0"} << 1000 << QStringList{};
    QTest::newRow("same value keeps rhythm")
        << QStringList{"0:100", "50:100", "150:100"} << 350 << QStringList{"t@100", "t@200", "t@300"};
    // Switching to 200 at 50 counts from 50, giving 250, 450 and 650. Switching back to 100 at 60
    // counts from 60 again, giving 160 and 260, so the old rhythm is not resumed.
    QTest::newRow("different value restarts count")
        << QStringList{"0:100", "50:200"} << 700 << QStringList{"t@250", "t@450", "t@650"};
    QTest::newRow("back to old value restarts too")
        << QStringList{"0:100", "50:200", "60:100"} << 300 << QStringList{"t@160", "t@260"};
    QTest::newRow("restart after stop") << QStringList{"0:100", "150:0", "170:100"} << 400
                                        << QStringList{"t@100", "t@270", "t@370"};
    QTest::newRow("negative counts as zero") << QStringList{"0:100", "150:-5"} << 400 << QStringList{"t@100"};
}

void TestTimer::intervalRules()
{
    QFETCH(QStringList, steps);
    QFETCH(int, untilMs);
    QFETCH(QStringList, ticks);

    Timer* timer = makeTimer(QStringLiteral("t"));
    QCOMPARE(timer->interval(), 0);
    for (const QString& step : steps) {
        const QStringList parts = step.split(u':');
        // Step times are absolute, so each step moves the clock to that moment, and the rows list
        // them in rising order.
        m_clock->advanceTo(parts[0].toInt());
        timer->setInterval(parts[1].toInt());
    }
    m_clock->advanceTo(untilMs);
    QCOMPARE(m_log, ticks);
}

void TestTimer::handlerStopsItself()
{
    Timer* oneShot = nullptr;
    // The pointer is captured by reference because it is only assigned once makeTimer returns. By
    // the tick at 2 it is set, and zeroing the interval there ends all later ticks.
    oneShot = makeTimer(QStringLiteral("once"), [&oneShot] { oneShot->setInterval(0); });
    oneShot->setInterval(2);
    m_clock->advance(1000);
    QCOMPARE(m_log, QStringList{"once@2"});
    QCOMPARE(oneShot->interval(), 0);
}

void TestTimer::handlerChangesInterval()
{
    Timer* timer = nullptr;
    // The tick at 100 switches to 300, counted from that tick. Later ticks set 300 again, which
    // keeps the rhythm, giving 400, 700 and 1000.
    timer = makeTimer(QStringLiteral("t"), [&timer] { timer->setInterval(300); });
    timer->setInterval(100);
    m_clock->advance(1000);
    QCOMPARE(m_log, (QStringList{"t@100", "t@400", "t@700", "t@1000"}));
}

void TestTimer::timersDueTogetherFireInStartOrder()
{
    Timer* a = makeTimer(QStringLiteral("a"));
    Timer* b = makeTimer(QStringLiteral("b"));
    b->setInterval(100);
    m_clock->advance(50);
    a->setInterval(50);
    m_clock->advance(50);
    // Both are due at 100: b from its start at 0, and a from its start at 50. b was started first,
    // and it fires first.
    QCOMPARE(m_log, (QStringList{"b@100", "a@100"}));
}

// Two timers hand the blink over to each other: each tick stops both and starts the other
// with 500. A refresh sets the first to 500 at any moment; that must not change the rhythm.
void TestTimer::blinkHandOverKeepsRhythm_data()
{
    QTest::addColumn<int>("refreshAtMs");
    QTest::newRow("no refresh") << -1;
    QTest::newRow("refresh in first phase") << 700;
    QTest::newRow("refresh in second phase") << 1200;
    QTest::newRow("refresh at a hand-over") << 1000;
}

void TestTimer::blinkHandOverKeepsRhythm()
{
    QFETCH(int, refreshAtMs);

    Timer* timer1 = nullptr;
    Timer* timer2 = nullptr;
    timer1 = makeTimer(QStringLiteral("Timer1"), [&] {
        timer2->setInterval(0);
        timer1->setInterval(0);
        timer2->setInterval(500);
    });
    timer2 = makeTimer(QStringLiteral("Timer2"), [&] {
        timer1->setInterval(0);
        timer2->setInterval(0);
        timer1->setInterval(500);
    });

    timer1->setInterval(500);
    if (refreshAtMs >= 0) {
        m_clock->advanceTo(refreshAtMs);
        // At 700 timer1 is stopped, so the refresh starts it, but Timer2's hand-over at 1000
        // zeroes it and restarts it with 500. At 1200 it already runs with 500, so the same value
        // keeps its count. Either way Timer1 next fires at 1500.
        timer1->setInterval(500);
    }
    m_clock->advanceTo(3000);
    QCOMPARE(m_log,
             (QStringList{"Timer1@500", "Timer2@1000", "Timer1@1500", "Timer2@2000", "Timer1@2500", "Timer2@3000"}));
}

QTEST_GUILESS_MAIN(TestTimer)
#include "tst_timer.moc"
