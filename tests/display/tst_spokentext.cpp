/*
 * Checks the functions that turn frequencies, offsets, per-VFO facts and split state into spoken
 * English phrases. Each _data method adds typed columns and named rows, and the slot with the same
 * name runs once per row, reading each column with QFETCH. The expected strings show that the VFO
 * and split phrases reuse the frequency and offset wording tested in the earlier pairs.
 */
#include "display/SpokenText.h"

#include <QTest>

#include <cstdint>
#include <limits>

class TestSpokenText : public QObject {
    Q_OBJECT
private slots:
    void frequency_data();
    void frequency();
    void vfoReadout_data();
    void vfoReadout();
    void offset_data();
    void offset();
    void split_data();
    void split();
};

void TestSpokenText::frequency_data()
{
    // Because this column is qint64, each row wraps its literal in qint64 to match the type, which
    // also lets a value beyond 32 bits be tested.
    QTest::addColumn<qint64>("freqHz");
    QTest::addColumn<QString>("expected");
    // The readouts' worked examples: the same digits, cut the same way, in words.
    QTest::newRow("14074000") << qint64(14074000) << "14 074.00 kilohertz";
    // The hertz value is cut, not rounded, to tens of hertz and read as kilohertz. The whole
    // kilohertz are grouped in threes with spaces, followed by two decimals, so 10489500 gives
    // 10489.50, spoken as "10 489.50".
    QTest::newRow("7074000") << qint64(7074000) << "7 074.00 kilohertz";
    QTest::newRow("10489500") << qint64(10489500) << "10 489.50 kilohertz";
    QTest::newRow("9999999 cut, not rounded") << qint64(9999999) << "9 999.99 kilohertz";
    QTest::newRow("14074009 cut") << qint64(14074009) << "14 074.00 kilohertz";
    QTest::newRow("475000") << qint64(475000) << "475.00 kilohertz";
    QTest::newRow("144300000") << qint64(144300000) << "144 300.00 kilohertz";
    QTest::newRow("0") << qint64(0) << "0.00 kilohertz";
    // Below ten hertz the cut leaves nothing, so 5 is spoken the same as 0.
    QTest::newRow("5") << qint64(5) << "0.00 kilohertz";
    QTest::newRow("beyond 32 bits") << qint64(3000000000) << "3 000 000.00 kilohertz";
    // A negative value gets "minus" in front of the same wording for its size.
    QTest::newRow("negative") << qint64(-1500) << "minus 1.50 kilohertz";
}

void TestSpokenText::frequency()
{
    QFETCH(qint64, freqHz);
    QFETCH(QString, expected);
    QCOMPARE(spokenFrequency(freqHz), expected);
}

void TestSpokenText::vfoReadout_data()
{
    QTest::addColumn<int>("vfo");
    QTest::addColumn<qint64>("freqHz"); // -1: not read yet
    QTest::addColumn<bool>("receiving");
    QTest::addColumn<bool>("differs");
    QTest::addColumn<bool>("outOfRange");
    QTest::addColumn<QString>("expected");
    // Vfo values are carried in int columns and cast back to Vfo in vfoReadout.
    const int a = int(Vfo::A);
    const int b = int(Vfo::B);
    QTest::newRow("A receiving") << a << qint64(14074000) << true << false << false
                                 << "VFO A, receiving, 14 074.00 kilohertz";
    QTest::newRow("A not receiving") << a << qint64(14074000) << false << false << false
                                     << "VFO A, 14 074.00 kilohertz";
    QTest::newRow("B equal") << b << qint64(14074000) << false << false << false << "VFO B, 14 074.00 kilohertz";
    // The cut removes the 5 Hz, so both readouts sound the same, and only the differs flag sets
    // them apart.
    QTest::newRow("B differs by 5 Hz") << b << qint64(14074005) << false << true << false
                                       << "VFO B, 14 074.00 kilohertz, differs from VFO A";
    QTest::newRow("B receiving, differs")
        << b << qint64(7074000) << true << true << false << "VFO B, receiving, 7 074.00 kilohertz, differs from VFO A";
    // The differs phrase is added only for VFO B; for A the flag is ignored.
    QTest::newRow("A never differs") << a << qint64(14074000) << false << true << false << "VFO A, 14 074.00 kilohertz";
    QTest::newRow("out of range") << a << qint64(3000000000) << true << false << true
                                  << "VFO A, receiving, 3 000 000.00 kilohertz, out of range";
    // With no frequency, the phrase stops after the VFO name, whatever the other flags are.
    QTest::newRow("A not read") << a << qint64(-1) << true << false << false << "VFO A, not read yet";
    QTest::newRow("B not read") << b << qint64(-1) << false << true << false << "VFO B, not read yet";
}

void TestSpokenText::vfoReadout()
{
    QFETCH(int, vfo);
    QFETCH(qint64, freqHz);
    QFETCH(bool, receiving);
    QFETCH(bool, differs);
    QFETCH(bool, outOfRange);
    QFETCH(QString, expected);
    // The facts are listed in member order. freqHz starts as nullopt, and rows with -1 leave it
    // empty.
    VfoReadoutFacts facts{Vfo(vfo), std::nullopt, receiving, differs, outOfRange};
    if (freqHz >= 0)
        facts.freqHz = freqHz;
    QCOMPARE(spokenVfoReadout(facts), expected);
}

void TestSpokenText::offset_data()
{
    QTest::addColumn<std::int32_t>("offsetHz");
    QTest::addColumn<QString>("expected");
    // The split field's worked examples.
    QTest::newRow("0") << 0 << "same frequency";
    // Below 1000 the size is spoken in hertz, with up or down taken from the sign. From 1000
    // upward it is spoken in kilohertz with trailing zeros of the fraction dropped, so 1500 gives
    // 1.5 and 1050 gives 1.05.
    QTest::newRow("5") << 5 << "5 hertz up";
    QTest::newRow("-5") << -5 << "5 hertz down";
    QTest::newRow("999") << 999 << "999 hertz up";
    QTest::newRow("1000") << 1000 << "1 kilohertz up";
    QTest::newRow("-1000") << -1000 << "1 kilohertz down";
    QTest::newRow("1500") << 1500 << "1.5 kilohertz up";
    QTest::newRow("-1500") << -1500 << "1.5 kilohertz down";
    QTest::newRow("1050") << 1050 << "1.05 kilohertz up";
    QTest::newRow("12345") << 12345 << "12.345 kilohertz up";
    QTest::newRow("-123456") << -123456 << "123.456 kilohertz down";
    QTest::newRow("1234567") << 1234567 << "1 234.567 kilohertz up";
    QTest::newRow("2000000") << 2000000 << "2 000 kilohertz up";
    QTest::newRow("-2000000") << -2000000 << "2 000 kilohertz down";
    // As in the display text, a magnitude above 2000000 gives "cross band", here including int32
    // min.
    QTest::newRow("2000001") << 2000001 << "cross band";
    QTest::newRow("-2000001") << -2000001 << "cross band";
    QTest::newRow("most negative") << std::numeric_limits<std::int32_t>::min() << "cross band";
}

void TestSpokenText::offset()
{
    QFETCH(std::int32_t, offsetHz);
    QFETCH(QString, expected);
    QCOMPARE(spokenOffset(offsetHz), expected);
}

void TestSpokenText::split_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("transmitting");
    QTest::addColumn<std::int32_t>("offsetHz");
    QTest::addColumn<QString>("expected");
    const int on = int(SplitFacts::State::On);
    QTest::newRow("unknown") << int(SplitFacts::State::Unknown) << int(Vfo::Unknown) << 0 << "Split unknown";
    QTest::newRow("off") << int(SplitFacts::State::Off) << int(Vfo::Unknown) << 0 << "Split off";
    QTest::newRow("on, B 1.5 kHz up") << on << int(Vfo::B) << 1500
                                      << "Split on, transmitting on VFO B, 1.5 kilohertz up";
    QTest::newRow("on, A 1.5 kHz down") << on << int(Vfo::A) << -1500
                                        << "Split on, transmitting on VFO A, 1.5 kilohertz down";
    // The offset wording follows "transmitting on VFO B", so an offset out of range ends the
    // phrase with "cross band".
    QTest::newRow("on, cross band") << on << int(Vfo::B) << 3000000 << "Split on, transmitting on VFO B, cross band";
    // When split is on but no transmitting VFO is known, neither the VFO nor the offset is spoken.
    QTest::newRow("on, no split state") << on << int(Vfo::Unknown) << 0 << "Split on";
}

void TestSpokenText::split()
{
    QFETCH(int, state);
    QFETCH(int, transmitting);
    QFETCH(std::int32_t, offsetHz);
    QFETCH(QString, expected);
    QCOMPARE(spokenSplit({SplitFacts::State(state), Vfo(transmitting), offsetHz}), expected);
}

// Generates a main that creates a QCoreApplication without a GUI and then runs every slot.
QTEST_GUILESS_MAIN(TestSpokenText)
#include "tst_spokentext.moc"
