/*
 * Checks how power commands are assembled. A query is the header followed by the terminator. A set
 * command is the header, then the value left-padded with '0' to the byte length of the current
 * power text, then the terminator.
 */
#include "power/PowerCommand.h"

#include <QTest>

class TestPowerCommand : public QObject {
    Q_OBJECT
private slots:
    void query_data();
    void query();
    void set_data();
    void set();
};

void TestPowerCommand::query_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("terminator");
    QTest::addColumn<QByteArray>("hex");

    // QByteArray::fromHex skips the spaces, which only separate the header bytes from the
    // terminator bytes.
    QTest::newRow("defaults") << QByteArray("EX048") << QByteArray(";") << QByteArray("4558303438 3b");
    QTest::newRow("no terminator") << QByteArray("EX048") << QByteArray() << QByteArray("4558303438");
    QTest::newRow("two-byte terminator") << QByteArray("PC") << QByteArray("\r\n") << QByteArray("5043 0d0a");
    // The length is given so the zero byte after P stays part of the header.
    QTest::newRow("zero byte kept") << QByteArray("P\x00", 2) << QByteArray(";") << QByteArray("5000 3b");
}

void TestPowerCommand::query()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, terminator);
    QFETCH(QByteArray, hex);

    QCOMPARE(powerQueryCommand(header, terminator), QByteArray::fromHex(hex));
}

void TestPowerCommand::set_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("currentPwr");
    QTest::addColumn<QByteArray>("command");

    QTest::newRow("50 W while 100") << QByteArray("50") << QByteArray("100") << QByteArray("EX048050;");
    QTest::newRow("5 W while 100") << QByteArray("5") << QByteArray("100") << QByteArray("EX048005;");
    QTest::newRow("100 W while 50") << QByteArray("100") << QByteArray("50") << QByteArray("EX048100;");
    QTest::newRow("100 W while 7") << QByteArray("100") << QByteArray("7") << QByteArray("EX048100;");
    QTest::newRow("same width") << QByteArray("060") << QByteArray("100") << QByteArray("EX048060;");
    // Padding only widens: a four-byte value after a three-byte current power stays 1000, and an
    // empty value becomes 000.
    QTest::newRow("never shortened") << QByteArray("1000") << QByteArray("050") << QByteArray("EX0481000;");
    QTest::newRow("empty value padded") << QByteArray() << QByteArray("100") << QByteArray("EX048000;");
    // XX050 is five bytes long, so 5 is padded to 00005 even though only three of those bytes are
    // digits.
    QTest::newRow("width counts bytes, not digits")
        << QByteArray("5") << QByteArray("XX050") << QByteArray("EX04800005;");
}

void TestPowerCommand::set()
{
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, currentPwr);
    QFETCH(QByteArray, command);

    QCOMPARE(powerSetCommand("EX048", value, currentPwr, ";"), command);
}

QTEST_APPLESS_MAIN(TestPowerCommand)
#include "tst_powercommand.moc"
