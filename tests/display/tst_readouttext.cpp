/*
 * Checks readoutText against a table of frequencies in hertz and the exact text expected for each.
 * Qt Test runs readout once for every row that readout_data adds, so the column names and types
 * must match in both methods.
 */
#include "display/ReadoutText.h"

#include <QTest>

#include <cstdint>
#include <limits>

class TestReadoutText : public QObject {
    Q_OBJECT
private slots:
    void readout_data();
    void readout();
};

void TestReadoutText::readout_data()
{
    QTest::addColumn<std::int32_t>("freqHz");
    QTest::addColumn<QString>("expected");

    // The worked examples.
    QTest::newRow("20 m FT8") << 14074000 << "14.074.00";
    // Every row in this table fits one pattern: take the decimal string, add one leading space if
    // it is shorter than eight characters, drop its eighth character, then put dots after the
    // second and fifth characters. For example, 7074000 becomes " 7074000", then " 707400", then "
    // 7.074.00".
    QTest::newRow("40 m FT8") << 7074000 << " 7.074.00";
    QTest::newRow("80 m FT8") << 3573000 << " 3.573.00";
    QTest::newRow("10 m FT8") << 28074000 << "28.074.00";
    QTest::newRow("30 m") << 10489500 << "10.489.50";
    QTest::newRow("1 MHz") << 1000000 << " 1.000.00";
    QTest::newRow("units cut, not rounded (7 digits)") << 9999999 << " 9.999.99";
    QTest::newRow("largest 8 digits") << 99999999 << "99.999.99";
    QTest::newRow("units cut, not rounded (8 digits)") << 14074009 << "14.074.00";
    QTest::newRow("6 digits") << 475000 << " 4.750.00";
    QTest::newRow("9 digits") << 144300000 << "14.430.000";
    QTest::newRow("zero") << 0 << " 0";

    // Boundaries around the 7- and 8-digit range.
    QTest::newRow("largest 6 digits") << 999999 << " 9.999.99";
    QTest::newRow("10 MHz") << 10000000 << "10.000.00";
    QTest::newRow("smallest 9 digits") << 100000000 << "10.000.000";
    QTest::newRow("two digits") << 12 << " 1.2";
    QTest::newRow("five digits") << 12345 << " 1.234.5";
    QTest::newRow("largest") << std::numeric_limits<std::int32_t>::max() << "21.474.8347";
    // Negative values take the same steps; the sign counts as a character.
    QTest::newRow("minus one") << -1 << " -.1";
    QTest::newRow("negative 8 digits") << -14074000 << "-1.407.400";
    QTest::newRow("smallest") << std::numeric_limits<std::int32_t>::min() << "-2.147.48648";
}

void TestReadoutText::readout()
{
    QFETCH(std::int32_t, freqHz);
    QFETCH(QString, expected);
    // The comparison is exact, so the leading space and each dot must match as well.
    QCOMPARE(readoutText(freqHz), expected);
}

// Generates a main that runs every test slot without creating an application object.
QTEST_APPLESS_MAIN(TestReadoutText)
#include "tst_readouttext.moc"
