#include "platform/ProgramState.h"
#include "platform/ThrottledText.h"
#include "support/VirtualClock.h"

#include <QStringList>
#include <QTest>

#include <memory>

// The names told to assistive technology while the VFO knob turns: the first change at once,
// then at most one per interval, always ending at the last text. In virtual time.
class TestThrottledText : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstChangeAtOnce();
    void sameTextChangesNothing();
    void knobTurningIsLimitedAndEndsAtTheLastValue();
    void quietAfterAnIntervalHandsOnAtOnceAgain();
    void backToTheTextHandedOnHandsNothingOn();

private:
    std::unique_ptr<VirtualClock> m_clock;
    std::unique_ptr<ThrottledText> m_text;
    QStringList m_applied; // "<text>@<ms>"
};

void TestThrottledText::init()
{
    m_clock = std::make_unique<VirtualClock>();
    programState().clock = m_clock.get();
    m_applied.clear();
    m_text = std::make_unique<ThrottledText>(
        1000, [this](const QString& text) { m_applied << QStringLiteral("%1@%2").arg(text).arg(m_clock->nowMs()); });
}

void TestThrottledText::cleanup()
{
    m_text.reset();
    resetProgramState();
    m_clock.reset();
}

void TestThrottledText::firstChangeAtOnce()
{
    m_text->set("a");
    QCOMPARE(m_applied, QStringList{"a@0"});
    QCOMPARE(m_text->applied(), QString("a"));
}

void TestThrottledText::sameTextChangesNothing()
{
    m_text->set("a");
    m_clock->advance(5000);
    m_text->set("a");
    m_clock->advance(5000);
    QCOMPARE(m_applied, QStringList{"a@0"});
}

void TestThrottledText::knobTurningIsLimitedAndEndsAtTheLastValue()
{
    // Ten changes a second for three seconds, as a knob turns.
    for (int step = 0; step < 30; ++step) {
        m_text->set(QString::number(step));
        m_clock->advance(100);
    }
    m_clock->advance(3000);
    // At once, then once per second with the latest, and the last value at the end.
    QCOMPARE(m_applied, (QStringList{"0@0", "9@1000", "19@2000", "29@3000"}));
}

void TestThrottledText::quietAfterAnIntervalHandsOnAtOnceAgain()
{
    m_text->set("a");
    m_clock->advance(2500);
    m_text->set("b");
    QCOMPARE(m_applied, (QStringList{"a@0", "b@2500"}));
}

void TestThrottledText::backToTheTextHandedOnHandsNothingOn()
{
    m_text->set("a");
    m_clock->advance(300);
    m_text->set("b");
    m_clock->advance(300);
    m_text->set("a");
    m_clock->advance(3000);
    QCOMPARE(m_applied, QStringList{"a@0"});
}

QTEST_GUILESS_MAIN(TestThrottledText)
#include "tst_throttledtext.moc"
