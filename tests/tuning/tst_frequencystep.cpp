/*
 * Checks steppedFreqHz, which adds a signed step to a VFO's frequency. Each row holds a 32-bit
 * frequency, a step and their exact sum in 64 bits. A sum that fits in 32 bits, negative ones
 * included, must come back unchanged. Any other sum must throw FreqOutOfRange carrying the VFO,
 * that full sum and a message naming both.
 */
#include "tuning/FrequencyStep.h"

#include "riglink/FreqOutOfRange.h"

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
    // The rows sit exactly on the 32-bit edges, so a sum one step past them must be refused rather
    // than wrapped.
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    constexpr int kMin = std::numeric_limits<std::int32_t>::min();

    QTest::addColumn<int>("freqHz");
    QTest::addColumn<int>("stepHz");
    QTest::addColumn<qint64>("resultHz");

    QTest::newRow("+1 kHz") << 14074000 << 1000 << qint64(14075000);
    QTest::newRow("-1 kHz") << 14074000 << -1000 << qint64(14073000);
    QTest::newRow("+100 Hz") << 7074000 << 100 << qint64(7074100);
    QTest::newRow("-100 Hz") << 7074000 << -100 << qint64(7073900);
    // No band check: the server decides what to do with it.
    QTest::newRow("below zero") << 500 << -1000 << qint64(-500);
    QTest::newRow("from zero") << 0 << 100 << qint64(100);
    QTest::newRow("top, exact") << kMax - 1000 << 1000 << qint64(kMax);
    QTest::newRow("at the top, down") << kMax << -100 << qint64(kMax - 100);
    QTest::newRow("bottom, exact") << kMin + 1000 << -1000 << qint64(kMin);
    // Beyond the 32-bit range the sum is refused, never cut to fit.
    QTest::newRow("past the top") << kMax - 100 << 1000 << qint64(kMax) + 900;
    QTest::newRow("at the top, up") << kMax << 100 << qint64(kMax) + 100;
    QTest::newRow("past the bottom") << kMin + 100 << -1000 << qint64(kMin) - 900;
    QTest::newRow("extreme step") << kMax << kMax << 2 * qint64(kMax);
    QTest::newRow("extreme step down") << kMin << kMin << 2 * qint64(kMin);
}

void TestFrequencyStep::sum()
{
    QFETCH(int, freqHz);
    QFETCH(int, stepHz);
    QFETCH(qint64, resultHz);
    // A sum fits exactly when narrowing it to 32 bits leaves it unchanged. kMax + 100 narrows to a
    // different value, so that row takes the throwing branch below.
    if (resultHz == std::int32_t(resultHz)) {
        QCOMPARE(steppedFreqHz(Vfo::B, freqHz, stepHz), resultHz);
        return;
    }
    try {
        steppedFreqHz(Vfo::B, freqHz, stepHz);
        QFAIL("no error");
    } catch (const FreqOutOfRange& error) {
        QCOMPARE(error.vfo(), Vfo::B);
        QCOMPARE(error.freqHz(), resultHz);
        QVERIFY2(
            QByteArray(error.what()).startsWith("A step would take VFO B to " + QByteArray::number(resultHz) + " Hz"),
            error.what());
    }
}

QTEST_APPLESS_MAIN(TestFrequencyStep)
#include "tst_frequencystep.moc"
