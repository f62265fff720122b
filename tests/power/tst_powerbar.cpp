/*
 * Tests the arithmetic that places a power on a bar of seven equal sections, the first running
 * from zero to preset 1 and each next one from one preset to the following. The width is the bar
 * maximum over seven, rounded. In the section holding the power, the position is the widths below
 * plus k times the power's distance above that section's lower preset, where k is the width over
 * the preset span, rounded half to even. powerBarWrites gives the position written by each of
 * seven passes, runPowerBarPasses hands them to a callback and throws ConversionError on
 * unreadable numbers, and clampBarPosition limits what is shown.
 */
#include "platform/KestruneError.h"
#include "power/PowerBar.h"

#include <QTest>

#include <array>
#include <cfenv>
#include <limits>

using Presets = std::array<QByteArray, 8>;
using Writes = QList<std::int32_t>;

namespace {

constexpr std::int32_t kBarMax = 10000;

// Slot 0 stays empty and slots 1 to 7 take the values; a missing value becomes empty text.
Presets presets(const QList<QByteArray>& values)
{
    Presets result;
    for (int i = 0; i < 7; ++i)
        result[i + 1] = values.value(i);
    return result;
}

Writes repeated(std::int32_t position)
{
    return Writes(7, position);
}

const Presets kExample = presets({"5", "10", "20", "40", "60", "80", "100"});

} // namespace

class TestPowerBar : public QObject {
    Q_OBJECT
private slots:
    void rounding_data();
    void rounding();
    void roundingIgnoresTheRoundingMode();
    void sectionWidth();
    void examplePresets_data();
    void examplePresets();
    void passByPassWrites_data();
    void passByPassWrites();
    void clamping_data();
    void clamping();
    void conversionFailures();
};

void TestPowerBar::rounding_data()
{
    QTest::addColumn<double>("quotient");
    QTest::addColumn<qint64>("rounded");

    QTest::newRow("714.5 to even") << 714.5 << qint64(714);
    QTest::newRow("0.5 to even") << 0.5 << qint64(0);
    QTest::newRow("1.5 to even") << 1.5 << qint64(2);
    QTest::newRow("71.45") << 1429.0 / 20 << qint64(71);
    QTest::newRow("285.8") << 1429.0 / 5 << qint64(286);
    QTest::newRow("14.29") << 1429.0 / 100 << qint64(14);
    QTest::newRow("1428.57") << 10000.0 / 7 << qint64(1429);
    QTest::newRow("-0.5 to even") << -0.5 << qint64(0);
    QTest::newRow("-1.5 to even") << -1.5 << qint64(-2);
    QTest::newRow("-2.7") << -2.7 << qint64(-3);
}

void TestPowerBar::rounding()
{
    QFETCH(double, quotient);
    QFETCH(qint64, rounded);

    QCOMPARE(roundHalfEven(quotient), rounded);
}

void TestPowerBar::roundingIgnoresTheRoundingMode()
{
    const int previous = std::fegetround();
    std::fesetround(FE_UPWARD);
    const std::int64_t half = roundHalfEven(714.5);
    const std::int64_t below = roundHalfEven(71.45);
    // The mode is restored before checking, because a failing QCOMPARE returns at once and would
    // leave later tests rounding upward.
    std::fesetround(previous);
    QCOMPARE(half, 714);
    QCOMPARE(below, 71);
}

void TestPowerBar::sectionWidth()
{
    // 10000 / 7 = 1428.57, which rounds to 1429. 2147483647 / 7 = 306783378.14, which rounds to
    // 306783378.
    QCOMPARE(powerBarSectionWidth(kBarMax), 1429);
    QCOMPARE(powerBarSectionWidth(std::numeric_limits<std::int32_t>::max()), 306783378);
}

void TestPowerBar::examplePresets_data()
{
    QTest::addColumn<QByteArray>("currentPwr");
    QTest::addColumn<std::int32_t>("position");

    // 5 lies in section 1: k = 1429 / 5 = 285.8, rounded to 286, and times 5 gives 1430. 050 lies
    // in section 5 (40 to 60) with k = 71, so 4 × 1429 + 71 × 10 = 6426. $32 is read as
    // hexadecimal, which is 50, and the leading space of ' 50' is skipped.
    const QList<std::pair<const char*, std::int32_t>> rows = {
        {"0", 0},      {"1", 286},   {"5", 1430},   {"6", 1715},   {"10", 2859},  {"15", 3573}, {"20", 4288},
        {"30", 4997},  {"40", 5707}, {"050", 6426}, {"60", 7136},  {"70", 7855},  {"80", 8565}, {"90", 9284},
        {"100", 9994}, {"101", 0},   {"-5", 0},     {"$32", 6426}, {" 50", 6426},
    };
    for (const auto& [power, position] : rows)
        QTest::newRow(power) << QByteArray(power) << position;
}

void TestPowerBar::examplePresets()
{
    QFETCH(QByteArray, currentPwr);
    QFETCH(std::int32_t, position);

    QCOMPARE(powerBarWrites(currentPwr, kExample, kBarMax).last(), position);
}

void TestPowerBar::passByPassWrites_data()
{
    QTest::addColumn<Presets>("buttons");
    QTest::addColumn<QByteArray>("currentPwr");
    QTest::addColumn<Writes>("writes");
    QTest::addColumn<std::int32_t>("barMax");

    const Presets defaults = presets({"100", "100", "100", "100", "100", "100", "100"});
    const Presets ones = presets({"1", "2", "3", "4", "5", "6", "7"});
    const Presets tens = presets({"10", "20", "30", "40", "50", "60", "62"});
    const Presets huge =
        presets({"2147483647", "2147483647", "2147483647", "2147483647", "2147483647", "2147483647", "2147483647"});
    const Presets hugeSpan =
        presets({"-2147483648", "2147483647", "2147483647", "2147483647", "2147483647", "2147483647", "2147483647"});

    QTest::newRow("example, 050") << kExample << QByteArray("050") << Writes{0, 0, 0, 0, 6426, 6426, 6426} << kBarMax;
    QTest::newRow("example, 5") << kExample << QByteArray("5") << repeated(1430) << kBarMax;
    // 10 is the top of section 2, not the bottom of section 3. Pass 1 writes 0, pass 2 writes 1429
    // + 286 × 5 = 2859, and later passes keep that value.
    QTest::newRow("example, 10 ends section 2")
        << kExample << QByteArray("10") << Writes{0, 2859, 2859, 2859, 2859, 2859, 2859} << kBarMax;
    QTest::newRow("example, 101") << kExample << QByteArray("101") << repeated(0) << kBarMax;
    // Only section 1 has a span here: k = 1429 / 100 rounds to 14, so 50 gives 700 and 100 gives
    // 1400.
    QTest::newRow("defaults, 50") << defaults << QByteArray("50") << repeated(700) << kBarMax;
    QTest::newRow("defaults, 100") << defaults << QByteArray("100") << repeated(1400) << kBarMax;
    QTest::newRow("defaults, 101") << defaults << QByteArray("101") << repeated(0) << kBarMax;
    // A one-watt section 7 gets k = 1429, so 6 × 1429 + 1429 = 10003, which is past the bar
    // maximum; the writes are not clamped.
    QTest::newRow("1..7, 7: computed past the top")
        << ones << QByteArray("7") << Writes{0, 0, 0, 0, 0, 0, 10003} << kBarMax;
    // A two-watt span gives k = 1429 / 2 = 714.5, a tie that goes to the even 714. That gives 6 ×
    // 1429 + 714 = 9288 for 61, and 6 × 1429 + 2 × 714 = 10002 for 62.
    QTest::newRow("width 2: k 714, 61") << tens << QByteArray("61") << Writes{0, 0, 0, 0, 0, 0, 9288} << kBarMax;
    QTest::newRow("width 2: k 714, 62") << tens << QByteArray("62") << Writes{0, 0, 0, 0, 0, 0, 10002} << kBarMax;
    // Pass 1 (0 to 10, k 143) writes 7 × 143 = 1001. Pass 2 runs from 10 down to 5 and holds
    // nothing. Pass 3 (5 to 10, k 286) writes 2 × 1429 + 2 × 286 = 3430, and the later match
    // stands.
    QTest::newRow("unordered: two sections match")
        << presets({"10", "5", "10", "40", "60", "80", "100"}) << QByteArray("7")
        << Writes{1001, 1001, 3430, 3430, 3430, 3430, 3430} << kBarMax;
    QTest::newRow("3000 W section, 1") << presets({"3000", "3001", "3002", "3003", "3004", "3005", "3006"})
                                       << QByteArray("1") << repeated(0) << kBarMax;
    QTest::newRow("3000 W section, 3000") << presets({"3000", "3001", "3002", "3003", "3004", "3005", "3006"})
                                          << QByteArray("3000") << repeated(0) << kBarMax;
    // 1429 / 2858 is exactly 0.5, which rounds half to even down to 0; a 3000 W span likewise
    // gives about 0.48, rounded to 0.
    QTest::newRow("2858 W section: k 0.5 to 0") << presets({"2858", "2859", "2860", "2861", "2862", "2863", "2864"})
                                                << QByteArray("2858") << repeated(0) << kBarMax;
    QTest::newRow("huge presets, huge power") << huge << QByteArray("2147483647") << repeated(0) << kBarMax;
    QTest::newRow("huge presets, 1") << huge << QByteArray("1") << repeated(0) << kBarMax;
    // The span from -2147483648 to 2147483647 is 4294967295, beyond int32. k rounds to 0, which
    // leaves the 1429 of the section below.
    QTest::newRow("section 2^32 - 1 W wide")
        << hugeSpan << QByteArray("2147483647") << Writes{0, 1429, 1429, 1429, 1429, 1429, 1429} << kBarMax;
    QTest::newRow("negative lower preset") << presets({"-10", "10", "20", "40", "60", "80", "100"}) << QByteArray("0")
                                           << Writes{0, 1429 + 10 * 71, 2139, 2139, 2139, 2139, 2139} << kBarMax;
    // On a bar as long as the 32-bit range a section wider than a seventh still has k = 1,
    // and its top lies past the range.
    const std::int32_t widest = std::numeric_limits<std::int32_t>::max();
    // The width is 306783378 and section 7 spans 429496729, so k = 0.71 rounds to 1. Then 6 ×
    // 306783378 + 429496729 = 2270196997 exceeds 2147483647, so 2147483647 is written instead.
    QTest::newRow("position past the 32-bit range saturates")
        << presets({"1", "2", "3", "4", "5", "6", "429496735"}) << QByteArray("429496735")
        << Writes{0, 0, 0, 0, 0, 0, widest} << widest;
}

void TestPowerBar::passByPassWrites()
{
    QFETCH(Presets, buttons);
    QFETCH(QByteArray, currentPwr);
    QFETCH(Writes, writes);
    QFETCH(std::int32_t, barMax);

    QCOMPARE(powerBarWrites(currentPwr, buttons, barMax), writes);
}

void TestPowerBar::clamping_data()
{
    QTest::addColumn<std::int32_t>("position");
    QTest::addColumn<std::int32_t>("shown");

    QTest::newRow("inside") << 6426 << 6426;
    QTest::newRow("maximum") << 10000 << 10000;
    QTest::newRow("10002 full") << 10002 << 10000;
    QTest::newRow("10003 full") << 10003 << 10000;
    QTest::newRow("largest") << std::numeric_limits<std::int32_t>::max() << 10000;
    QTest::newRow("below the range") << -1 << 0;
}

void TestPowerBar::clamping()
{
    QFETCH(std::int32_t, position);
    QFETCH(std::int32_t, shown);

    QCOMPARE(clampBarPosition(position, 0, kBarMax), shown);
}

void TestPowerBar::conversionFailures()
{
    Writes writes;
    auto record = [&writes](std::int32_t position) { writes.append(position); };

    // CurrentPwr is read before any pass writes.
    QVERIFY_THROWS_EXCEPTION(ConversionError, runPowerBarPasses("XX050", kExample, kBarMax, record));
    QVERIFY(writes.isEmpty());
    try {
        runPowerBarPasses("", kExample, kBarMax, record);
        QFAIL("an empty power converted");
    } catch (const ConversionError& error) {
        QCOMPARE(QByteArray(error.what()), QByteArray("'' is not a valid integer value"));
    }

    // A bad preset fails in its own pass, after the earlier passes wrote.
    Presets badFourth = kExample;
    badFourth[4] = "40W";
    QVERIFY_THROWS_EXCEPTION(ConversionError, runPowerBarPasses("15", badFourth, kBarMax, record));
    // writes is never cleared, but the first two calls wrote nothing. Pass 3 finds 15 in its
    // section and writes 2858 + 143 × 5 = 3573, and pass 4 throws on reading 40W.
    QCOMPARE(writes, (Writes{0, 0, 3573}));
}

QTEST_APPLESS_MAIN(TestPowerBar)
#include "tst_powerbar.moc"
