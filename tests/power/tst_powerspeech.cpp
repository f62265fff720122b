/*
 * Tests the functions that turn power readings and preset values into spoken text, and that pick
 * the preset a step up or down from the current power. Each test feeds byte-array text straight
 * into the function under test; no window or rig is involved. The presets() helper lays seven
 * preset values into the eight-slot array the functions take, leaving slot 0 empty. Tags returned
 * by presetTagForStep are those slot numbers (1 to 7), with 0 meaning no preset qualifies.
 */
#include "power/PowerSpeech.h"

#include <QTest>

namespace {

// Mirrors the settings' preset array: slot 0 stays empty and slots 1 to 7 take the given values in
// order; value() turns any missing entry into an empty array, so a shorter list leaves the upper
// slots empty.
std::array<QByteArray, 8> presets(const QList<QByteArray>& seven)
{
    std::array<QByteArray, 8> values;
    for (int i = 0; i < 7; ++i)
        values[i + 1] = seven.value(i);
    return values;
}

// Ascending values, so tag n holds the n-th smallest; several step rows rely on that ordering to
// make the expected tags easy to read.
const QList<QByteArray> kExamplePresets = {"5", "10", "20", "40", "60", "80", "100"};

} // namespace

class TestPowerSpeech : public QObject {
    Q_OBJECT
private slots:
    void watts_data();
    void watts();
    void powerBarName();
    void presetButton();
    void highestPreset();
    void stepChoosesAPreset_data();
    void stepChoosesAPreset();
};

void TestPowerSpeech::watts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");
    // Leading zeros are dropped by parsing the text as an integer, so the rig's three-digit "050"
    // is spoken like "50".
    QTest::newRow("50") << QByteArray("50") << "50 watts";
    QTest::newRow("as the rig sends it") << QByteArray("050") << "50 watts";
    // Exactly 1 takes the singular unit; 0 and every other number take the plural.
    QTest::newRow("one") << QByteArray("1") << "1 watt";
    QTest::newRow("zero") << QByteArray("0") << "0 watts";
    QTest::newRow("hexadecimal") << QByteArray("$0A") << "10 watts";
    // Text that does not parse is spoken as it stands instead of failing.
    QTest::newRow("no number") << QByteArray("abc") << "abc watts";
}

void TestPowerSpeech::watts()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    QCOMPARE(spokenWatts(text), expected);
}

void TestPowerSpeech::powerBarName()
{
    QCOMPARE(spokenPowerBar("050"), QString("Transmit power, 50 watts"));
    // An empty reading gets its own phrase rather than " watts" with no number.
    QCOMPARE(spokenPowerBar(""), QString("Transmit power, not read yet"));
}

void TestPowerSpeech::presetButton()
{
    QCOMPARE(spokenPresetName("100"), QString("100 watts"));
    QCOMPARE(spokenPresetDescription("5"), QString("Sets the transmit power to 5 watts"));
}

void TestPowerSpeech::highestPreset()
{
    QCOMPARE(highestPresetWatts(presets(kExamplePresets)), 100);
    // The non-number "x" is skipped and the largest parsed value wins even though it sits in slot
    // 6, not slot 7.
    QCOMPARE(highestPresetWatts(presets({"10", "5", "x", "40", "60", "80", "62"})), 80);
    QCOMPARE(highestPresetWatts(presets({"x", "x", "x", "x", "x", "x", "x"})), 0);
}

void TestPowerSpeech::stepChoosesAPreset_data()
{
    QTest::addColumn<QList<QByteArray>>("presetValues");
    QTest::addColumn<QByteArray>("currentPwr");
    QTest::addColumn<int>("upTag");
    QTest::addColumn<int>("downTag");
    // 50 lies between 40 (tag 4) and 60 (tag 5), so up picks the nearest value above and down the
    // nearest below.
    QTest::newRow("on a preset") << kExamplePresets << QByteArray("050") << 5 << 4;
    QTest::newRow("between presets") << kExamplePresets << QByteArray("50") << 5 << 4;
    // Nothing lies below 5, so down finds no preset and returns 0.
    QTest::newRow("on the lowest") << kExamplePresets << QByteArray("5") << 2 << 0;
    QTest::newRow("on the highest") << kExamplePresets << QByteArray("100") << 0 << 6;
    QTest::newRow("below all") << kExamplePresets << QByteArray("0") << 1 << 0;
    QTest::newRow("above all") << kExamplePresets << QByteArray("150") << 0 << 7;
    QTest::newRow("not read yet") << kExamplePresets << QByteArray() << 0 << 0;
    QTest::newRow("no number") << kExamplePresets << QByteArray("abc") << 0 << 0;
    // All seven presets equal 100; up returns tag 1, so among equal values the lowest tag is
    // chosen.
    QTest::newRow("the defaults: seven times 100") << QList<QByteArray>(7, "100") << QByteArray("50") << 1 << 0;
    QTest::newRow("out of order, nearest wins")
        << QList<QByteArray>{"10", "5", "10", "40", "60", "80", "100"} << QByteArray("7") << 1 << 2;
    QTest::newRow("a preset that is no number is passed over")
        << QList<QByteArray>{"5", "x", "20", "40", "60", "80", "100"} << QByteArray("5") << 3 << 0;
}

void TestPowerSpeech::stepChoosesAPreset()
{
    QFETCH(QList<QByteArray>, presetValues);
    QFETCH(QByteArray, currentPwr);
    QFETCH(int, upTag);
    QFETCH(int, downTag);
    // Each row builds a fresh array per call, so the up and down lookups cannot affect each other.
    QCOMPARE(presetTagForStep(currentPwr, presets(presetValues), PowerStep::Up), upTag);
    QCOMPARE(presetTagForStep(currentPwr, presets(presetValues), PowerStep::Down), downTag);
}

QTEST_GUILESS_MAIN(TestPowerSpeech)
#include "tst_powerspeech.moc"
