#include "tuning/FrequencyStep.h"

#include <QtTest>

#include <limits>

class TestFrequencyStep : public QObject {
    Q_OBJECT
private slots:
    void sum_data();
    void sum();
};

void TestFrequencyStep::sum_data()
{
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    constexpr int kMin = std::numeric_limits<std::int32_t>::min();

    QTest::addColumn<int>("freqHz");
    QTest::addColumn<int>("stepHz");
    QTest::addColumn<int>("resultHz");

    QTest::newRow("+1 kHz") << 14074000 << 1000 << 14075000;
    QTest::newRow("-1 kHz") << 14074000 << -1000 << 14073000;
    QTest::newRow("+100 Hz") << 7074000 << 100 << 7074100;
    QTest::newRow("-100 Hz") << 7074000 << -100 << 7073900;
    // No band check: the server decides what to do with it.
    QTest::newRow("below zero") << 500 << -1000 << -500;
    QTest::newRow("from zero") << 0 << 100 << 100;
    // The 32-bit range is never left: the sum stops at its end instead of wrapping.
    QTest::newRow("top, exact") << kMax - 1000 << 1000 << kMax;
    QTest::newRow("past the top") << kMax - 100 << 1000 << kMax;
    QTest::newRow("at the top, up") << kMax << 100 << kMax;
    QTest::newRow("at the top, down") << kMax << -100 << kMax - 100;
    QTest::newRow("bottom, exact") << kMin + 1000 << -1000 << kMin;
    QTest::newRow("past the bottom") << kMin + 100 << -1000 << kMin;
    QTest::newRow("extreme step") << kMax << kMax << kMax;
    QTest::newRow("extreme step down") << kMin << kMin << kMin;
}

void TestFrequencyStep::sum()
{
    QFETCH(int, freqHz);
    QFETCH(int, stepHz);
    QFETCH(int, resultHz);
    QCOMPARE(steppedFreqHz(freqHz, stepHz), resultHz);
}

QTEST_APPLESS_MAIN(TestFrequencyStep)
#include "tst_frequencystep.moc"
