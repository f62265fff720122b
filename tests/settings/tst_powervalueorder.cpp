/*
 * Tests orderedPowerValues, which takes a list of integer texts and returns it with each entry
 * replaced by the smallest value at or to its right, so the values never fall from left to right.
 * A replaced entry takes the other entry's text exactly as written, and equal values keep their
 * own text. A text that is not an integer raises ConversionError, and the message quotes that
 * text.
 */
#include "platform/KestruneError.h"
#include "settings/PowerValueOrder.h"

#include <QTest>

using Values = QList<QByteArray>;

class TestPowerValueOrder : public QObject {
    Q_OBJECT
private slots:
    void orders_data();
    void orders();
    void raisesOnANonInteger();
};

void TestPowerValueOrder::orders_data()
{
    QTest::addColumn<Values>("before");
    QTest::addColumn<Values>("after");

    // 150 is above every value to its right, so it takes the smallest of them, "10". The rest
    // already rise and stay.
    QTest::newRow("150 typed into the first")
        << Values{"150", "10", "20", "40", "60", "80", "100"} << Values{"10", "10", "20", "40", "60", "80", "100"};
    QTest::newRow("50 typed into the third")
        << Values{"5", "10", "50", "40", "60", "80", "100"} << Values{"5", "10", "40", "40", "60", "80", "100"};
    QTest::newRow("1 typed into the seventh")
        << Values{"5", "10", "20", "40", "60", "80", "1"} << Values{"1", "1", "1", "1", "1", "1", "1"};
    QTest::newRow("already in order") << Values{"5", "10", "20", "40", "60", "80", "100"}
                                      << Values{"5", "10", "20", "40", "60", "80", "100"};
    QTest::newRow("descending: each takes the smallest to its right")
        << Values{"100", "90", "80", "70", "60", "50", "40"} << Values{"40", "40", "40", "40", "40", "40", "40"};
    // A copy, not an exchange: the greater value is lost, never moved to the right.
    QTest::newRow("no value is raised") << Values{"5", "30", "20", "40", "10", "80", "100"}
                                        << Values{"5", "10", "10", "10", "10", "80", "100"};
    // The first entry takes the text "$20" verbatim, prefix and all; no text is reformatted.
    QTest::newRow("texts are kept as they stand") << Values{"050", "$20", "0x28", " 40", "+60", "80", "100"}
                                                  << Values{"$20", "$20", "0x28", " 40", "+60", "80", "100"};
    QTest::newRow("equal numbers in different spelling stay")
        << Values{"10", "010", "$A", "10", "60", "80", "100"} << Values{"10", "010", "$A", "10", "60", "80", "100"};
    QTest::newRow("negative values") << Values{"5", "-3", "20", "40", "60", "80", "100"}
                                     << Values{"-3", "-3", "20", "40", "60", "80", "100"};
}

void TestPowerValueOrder::orders()
{
    QFETCH(Values, before);
    QFETCH(Values, after);
    QCOMPARE(orderedPowerValues(before), after);
}

void TestPowerValueOrder::raisesOnANonInteger()
{
    // QVERIFY_THROWS_EXCEPTION checks only the exception type, so the try block below also checks
    // the message.
    QVERIFY_THROWS_EXCEPTION(ConversionError, orderedPowerValues({"5", "10", "", "40", "60", "80", "100"}));
    try {
        orderedPowerValues({"5", "10", "20", "abc", "60", "80", "100"});
        QFAIL("no error raised");
    } catch (const ConversionError& error) {
        QCOMPARE(QByteArray(error.what()), QByteArray("'abc' is not a valid integer value"));
    }
}

QTEST_APPLESS_MAIN(TestPowerValueOrder)
#include "tst_powervalueorder.moc"
