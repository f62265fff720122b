/*
 * Table-driven checks that four integer parsers agree on each text. isInteger reports validity,
 * strToIntDef falls back to the given default, parseInt32 returns an empty optional, and strToInt
 * throws ConversionError. Accepted texts have optional leading spaces, one sign, and then either
 * decimal digits or hex after $, x, X, 0x or 0X. Hex is taken as a 32-bit pattern, so a set top
 * bit gives a negative value. A second table pins the exact wording of the error message, which
 * quotes the rejected text.
 */
#include "platform/IntConversion.h"
#include "platform/KestruneError.h"

#include <QTest>

class TestIntConversion : public QObject {
    Q_OBJECT

private slots:
    void conversion_data();
    void conversion();
    void strictErrorNamesTheText_data();
    void strictErrorNamesTheText();
};

void TestIntConversion::conversion_data()
{
    // Each row gives the text, whether it must parse, and the value expected when it does. Invalid
    // rows carry 0, which conversion() never reads for them.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("zero") << QByteArray("0") << true << 0;
    QTest::newRow("decimal") << QByteArray("100") << true << 100;
    QTest::newRow("leading zero") << QByteArray("050") << true << 50;
    // Only spaces may come before the number. A tab ("leading tab") is refused, and so is anything
    // after the number, space included.
    QTest::newRow("leading spaces") << QByteArray("   42") << true << 42;
    QTest::newRow("plus") << QByteArray("+7") << true << 7;
    QTest::newRow("minus") << QByteArray("-7") << true << -7;
    QTest::newRow("spaces then sign") << QByteArray("  -7") << true << -7;
    QTest::newRow("dollar hex") << QByteArray("$1F") << true << 31;
    QTest::newRow("x hex") << QByteArray("x1f") << true << 31;
    QTest::newRow("X hex") << QByteArray("X1F") << true << 31;
    QTest::newRow("0x hex") << QByteArray("0x10") << true << 16;
    QTest::newRow("0X hex") << QByteArray("0X10") << true << 16;
    // The sign comes before the hex prefix and negates the pattern: $10 is 16, so -$10 is -16.
    QTest::newRow("negative hex") << QByteArray("-$10") << true << -16;
    // Eight hex digits are read as a two's-complement 32-bit pattern: FFFFFFFF is 4294967295
    // unsigned, which is -1 signed.
    QTest::newRow("eight F is -1") << QByteArray("$FFFFFFFF") << true << -1;
    // 0x80000000 is 2147483648, the sign bit alone, so it gives INT32_MIN.
    QTest::newRow("hex sign bit") << QByteArray("$80000000") << true << INT32_MIN;
    QTest::newRow("hex leading zeros, eight digits") << QByteArray("$0000000A") << true << 10;
    // The digits are counted, leading zeros too: nine are no 32-bit pattern.
    QTest::newRow("nine hex digits, leading zeros") << QByteArray("$00000000A") << false << 0;
    QTest::newRow("nine hex digits after 0x") << QByteArray("0x000000010") << false << 0;
    QTest::newRow("nine hex digits") << QByteArray("$100000000") << false << 0;
    // Decimal text is range-checked, not wrapped. 2147483648 and -2147483649 fail, although hex
    // texts for the same bit patterns pass.
    QTest::newRow("INT32 max") << QByteArray("2147483647") << true << INT32_MAX;
    QTest::newRow("INT32 max + 1") << QByteArray("2147483648") << false << 0;
    QTest::newRow("INT32 min") << QByteArray("-2147483648") << true << INT32_MIN;
    QTest::newRow("INT32 min - 1") << QByteArray("-2147483649") << false << 0;
    QTest::newRow("huge") << QByteArray("99999999999999999999999") << false << 0;
    QTest::newRow("empty") << QByteArray("") << false << 0;
    QTest::newRow("only spaces") << QByteArray("   ") << false << 0;
    QTest::newRow("lone minus") << QByteArray("-") << false << 0;
    QTest::newRow("lone plus") << QByteArray("+") << false << 0;
    QTest::newRow("lone dollar") << QByteArray("$") << false << 0;
    QTest::newRow("lone 0x") << QByteArray("0x") << false << 0;
    QTest::newRow("two signs") << QByteArray("--1") << false << 0;
    QTest::newRow("trailing junk") << QByteArray("12a") << false << 0;
    QTest::newRow("trailing space") << QByteArray("12 ") << false << 0;
    QTest::newRow("inner space") << QByteArray("1 2") << false << 0;
    QTest::newRow("space after sign") << QByteArray("- 1") << false << 0;
    QTest::newRow("leading tab") << QByteArray("\t1") << false << 0;
    // A letter counts as a digit only after a hex prefix.
    QTest::newRow("hex letter in decimal") << QByteArray("1F") << false << 0;
    QTest::newRow("bad hex digit") << QByteArray("$1G") << false << 0;
    QTest::newRow("letters") << QByteArray("abc") << false << 0;
    QTest::newRow("decimal point") << QByteArray("1.5") << false << 0;
    // The explicit length 3 keeps the zero byte inside the array. The parsers must reject it, not
    // stop at the zero and accept "1".
    QTest::newRow("zero byte inside") << QByteArray("1\0"
                                                    "2",
                                                    3)
                                      << false << 0;
}

void TestIntConversion::conversion()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(int, value);

    QCOMPARE(isInteger(text), valid);
    // 12345 is no row's value, so a returned default cannot pass for a parsed result.
    QCOMPARE(strToIntDef(text, 12345), valid ? value : 12345);
    if (valid) {
        // Wrapping the value in an optional makes QCOMPARE check both presence and value.
        QCOMPARE(parseInt32(text), std::optional<std::int32_t>(value));
        QCOMPARE(strToInt(text), value);
    } else {
        QVERIFY(!parseInt32(text).has_value());
        // The throwing form must raise ConversionError for each row the other three reject.
        QVERIFY_THROWS_EXCEPTION(ConversionError, strToInt(text));
    }
}

void TestIntConversion::strictErrorNamesTheText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    // The message quotes the text byte for byte between single quotes, with nothing trimmed, as
    // the "spaces kept" row shows.
    QTest::newRow("letters") << QByteArray("abc") << QStringLiteral("'abc' is not a valid integer value");
    QTest::newRow("empty") << QByteArray("") << QStringLiteral("'' is not a valid integer value");
    QTest::newRow("spaces kept") << QByteArray(" 1 ") << QStringLiteral("' 1 ' is not a valid integer value");
    // The byte 0xB0 must appear in the message as the character U+00B0.
    QTest::newRow("byte above 127") << QByteArray("\xb0") << QStringLiteral("'\u00b0' is not a valid integer value");
}

void TestIntConversion::strictErrorNamesTheText()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    try {
        // QFAIL runs only if strToInt returns normally. An exception of another type is not caught
        // here.
        strToInt(text);
        QFAIL("no error raised");
    } catch (const ConversionError& error) {
        // what() is decoded as UTF-8. A raw 0xB0 byte is not valid UTF-8, so the last row checks
        // that the message was re-encoded rather than copied byte for byte.
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
}

QTEST_GUILESS_MAIN(TestIntConversion)
#include "tst_intconversion.moc"
