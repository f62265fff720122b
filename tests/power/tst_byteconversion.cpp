/*
 * Checks that StrToBytes turns text into a one-dimensional, zero-based ByteArrayVariant holding
 * the same bytes, and that BytesToStr turns it back. BytesToStr yields empty text for any variant
 * that is not such an array.
 */
#include "power/ByteConversion.h"

#include <QTest>

class TestByteConversion : public QObject {
    Q_OBJECT
private slots:
    void strToBytes_data();
    void strToBytes();
    void bytesToStr_data();
    void bytesToStr();
};

void TestByteConversion::strToBytes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("upperBound");

    QTest::newRow("query") << QByteArray("EX048;") << 5;
    QTest::newRow("empty text: no elements") << QByteArray() << -1;
    // The length is given because a literal that starts with a zero byte would otherwise make an
    // empty QByteArray.
    QTest::newRow("every byte kept, zero included") << QByteArray("\x00\xFF\x7F;", 4) << 3;
}

void TestByteConversion::strToBytes()
{
    QFETCH(QByteArray, text);
    QFETCH(int, upperBound);

    const ByteArrayVariant bytes = StrToBytes(text);
    QVERIFY(bytes.isArray());
    QCOMPARE(bytes.dimensions(), 1);
    QCOMPARE(bytes.lowerBound(), 0);
    // The upper bound is the last index, one less than the size: six bytes give 5, and no bytes
    // give -1.
    QCOMPARE(bytes.upperBound(), upperBound);
    QCOMPARE(bytes.bytes(), text);
    QCOMPARE(BytesToStr(bytes), text);
}

void TestByteConversion::bytesToStr_data()
{
    QTest::addColumn<ByteArrayVariant>("variant");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("reply") << ByteArrayVariant::fromBytes("EX048050;") << QByteArray("EX048050;");
    QTest::newRow("zero and high bytes") << ByteArrayVariant::fromBytes(QByteArray("E\x00\xFE;", 4))
                                         << QByteArray("E\x00\xFE;", 4);
    QTest::newRow("empty array") << ByteArrayVariant::fromBytes(QByteArray()) << QByteArray();
    QTest::newRow("no array") << ByteArrayVariant() << QByteArray();
    // A lower bound other than 0, or a second dimension, gives empty text even though bytes are
    // present.
    QTest::newRow("lower bound 1") << ByteArrayVariant::withShape(1, 1, "EX048050;") << QByteArray();
    QTest::newRow("lower bound -1") << ByteArrayVariant::withShape(1, -1, "EX048050;") << QByteArray();
    QTest::newRow("two dimensions") << ByteArrayVariant::withShape(2, 0, "EX048050;") << QByteArray();
}

void TestByteConversion::bytesToStr()
{
    QFETCH(ByteArrayVariant, variant);
    QFETCH(QByteArray, text);

    const QByteArray result = BytesToStr(variant);
    QCOMPARE(result, text);
    QCOMPARE(result.size(), text.size());
}

QTEST_APPLESS_MAIN(TestByteConversion)
#include "tst_byteconversion.moc"
