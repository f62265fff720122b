/*
 * Checks splitText, which turns a transmit-to-receive offset in hertz into display text, and
 * splitOffsetHz, which computes that offset from two frequencies. Each _data method builds a
 * table, and Qt Test feeds its rows one at a time to the slot with the same name minus the suffix.
 * QFETCH reads each column by the name and type given to addColumn, so the two must agree.
 */
#include "display/SplitOffset.h"
#include "display/SplitText.h"

#include <QTest>

#include <cstdint>
#include <limits>

namespace {
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
} // namespace

class TestSplitText : public QObject {
    Q_OBJECT
private slots:
    void text_data();
    void text();
    void offset_data();
    void offset();
};

void TestSplitText::text_data()
{
    QTest::addColumn<std::int32_t>("offsetHz");
    QTest::addColumn<QString>("expected");

    // The worked examples.
    QTest::newRow("0") << 0 << "0 Hz";
    // The expected text is the signed value with a dot every three digits from the right, followed
    // by " Hz". Any magnitude above 2000000 gives "Cross Band!" instead, so 1234567 reads
    // "1.234.567 Hz".
    QTest::newRow("5") << 5 << "5 Hz";
    QTest::newRow("-5") << -5 << "-5 Hz";
    QTest::newRow("999") << 999 << "999 Hz";
    QTest::newRow("-999") << -999 << "-999 Hz";
    QTest::newRow("1000") << 1000 << "1.000 Hz";
    QTest::newRow("-1000") << -1000 << "-1.000 Hz";
    QTest::newRow("1500") << 1500 << "1.500 Hz";
    QTest::newRow("-1500") << -1500 << "-1.500 Hz";
    QTest::newRow("12345") << 12345 << "12.345 Hz";
    QTest::newRow("-12345") << -12345 << "-12.345 Hz";
    QTest::newRow("123456") << 123456 << "123.456 Hz";
    QTest::newRow("-123456") << -123456 << "-123.456 Hz";
    QTest::newRow("1234567") << 1234567 << "1.234.567 Hz";
    QTest::newRow("-1234567") << -1234567 << "-1.234.567 Hz";
    QTest::newRow("2000000") << 2000000 << "2.000.000 Hz";
    QTest::newRow("-2000000") << -2000000 << "-2.000.000 Hz";
    // These are the first values past the limit on each side; 2000000 itself is still shown as a
    // number.
    QTest::newRow("2000001") << 2000001 << "Cross Band!";
    QTest::newRow("-2000001") << -2000001 << "Cross Band!";

    // Around the dots: a minus sign and six digits get no dot after the sign.
    QTest::newRow("999999") << 999999 << "999.999 Hz";
    QTest::newRow("-999999") << -999999 << "-999.999 Hz";
    QTest::newRow("-100000") << -100000 << "-100.000 Hz";
    QTest::newRow("1000000") << 1000000 << "1.000.000 Hz";
    QTest::newRow("-1000000") << -1000000 << "-1.000.000 Hz";
    QTest::newRow("1") << 1 << "1 Hz";
    QTest::newRow("-1") << -1 << "-1 Hz";
    QTest::newRow("largest") << kMax << "Cross Band!";
    // kMin has no positive counterpart in int32, yet it still gives the same fallback text.
    QTest::newRow("smallest") << kMin << "Cross Band!";
}

void TestSplitText::text()
{
    QFETCH(std::int32_t, offsetHz);
    QFETCH(QString, expected);
    QCOMPARE(splitText(offsetHz), expected);
}

void TestSplitText::offset_data()
{
    QTest::addColumn<std::int32_t>("txFreqHz");
    QTest::addColumn<std::int32_t>("rxFreqHz");
    QTest::addColumn<std::int32_t>("expected");

    // The expected offset is transmit minus receive: 14075500 - 14074000 = 1500.
    QTest::newRow("up 1.5 kHz") << 14075500 << 14074000 << 1500;
    QTest::newRow("down 1.5 kHz") << 14074000 << 14075500 << -1500;
    QTest::newRow("equal") << 7074000 << 7074000 << 0;
    QTest::newRow("whole range up") << kMax << 0 << kMax;
    QTest::newRow("whole range down") << 0 << kMax << -kMax;
    // -1 - kMax equals kMin exactly, so this result still fits and is not clamped.
    QTest::newRow("just fits below") << -1 << kMax << kMin;
    // Differences beyond 32 bits are held at the nearest end instead of wrapping round.
    QTest::newRow("beyond the top") << kMax << -1 << kMax;
    QTest::newRow("extremes up") << kMax << kMin << kMax;
    // kMin - 1 would be one below the bottom, so kMin is expected.
    QTest::newRow("beyond the bottom") << kMin << 1 << kMin;
    QTest::newRow("extremes down") << kMin << kMax << kMin;
}

void TestSplitText::offset()
{
    QFETCH(std::int32_t, txFreqHz);
    QFETCH(std::int32_t, rxFreqHz);
    QFETCH(std::int32_t, expected);
    QCOMPARE(splitOffsetHz(txFreqHz, rxFreqHz), expected);
}

QTEST_APPLESS_MAIN(TestSplitText)
#include "tst_splittext.moc"
