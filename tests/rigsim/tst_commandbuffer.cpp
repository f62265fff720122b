#include "rigsim/CommandBuffer.h"

#include <QTest>

class TestCommandBuffer : public QObject {
    Q_OBJECT
private slots:
    void cutsCommands_data();
    void cutsCommands();
    void dropsEndlessNoise();
};

void TestCommandBuffer::cutsCommands_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QList<QByteArray>>("commands");
    QTest::addColumn<QByteArray>("pending");

    using Bytes = QList<QByteArray>;
    QTest::newRow("one command") << Bytes{"FA;"} << Bytes{"FA;"} << QByteArray();
    QTest::newRow("two in one chunk") << Bytes{"ID;PS;"} << Bytes{"ID;", "PS;"} << QByteArray();
    QTest::newRow("split over chunks") << Bytes{"F", "A0001", "4074000;"} << Bytes{"FA00014074000;"} << QByteArray();
    QTest::newRow("unfinished tail waits") << Bytes{"ID;P"} << Bytes{"ID;"} << QByteArray("P");
    QTest::newRow("empty commands") << Bytes{";;"} << Bytes{";", ";"} << QByteArray();
    QTest::newRow("any byte inside") << Bytes{QByteArray("EX\n0 \\\0;", 8)} << Bytes{QByteArray("EX\n0 \\\0;", 8)}
                                     << QByteArray();
}

void TestCommandBuffer::cutsCommands()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QList<QByteArray>, commands);
    QFETCH(QByteArray, pending);
    CommandBuffer buffer;
    QList<QByteArray> received;
    for (const QByteArray& chunk : chunks)
        received += buffer.append(chunk);
    QCOMPARE(received, commands);
    QCOMPARE(buffer.pending(), pending);
}

void TestCommandBuffer::dropsEndlessNoise()
{
    CommandBuffer buffer;
    QVERIFY(buffer.append(QByteArray(CommandBuffer::maxCommandBytes + 1, 'x')).isEmpty());
    QCOMPARE(buffer.pending(), QByteArray());
    QCOMPARE(buffer.append("ID;"), QList<QByteArray>{"ID;"});
}

QTEST_APPLESS_MAIN(TestCommandBuffer)
#include "tst_commandbuffer.moc"
