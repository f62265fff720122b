/*
 * Tests that CommandBuffer cuts a byte stream into commands at a terminator byte. cutsCommands
 * feeds a row's chunks in order, gathers every command that append returns, and compares them and
 * the leftover pending bytes with the row. dropsEndlessNoise checks that input past
 * maxCommandBytes without a terminator is discarded.
 */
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
    QTest::addColumn<char>("terminator");
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QList<QByteArray>>("commands");
    QTest::addColumn<QByteArray>("pending");

    using Bytes = QList<QByteArray>;
    QTest::newRow("one command") << ';' << Bytes{"FA;"} << Bytes{"FA;"} << QByteArray();
    QTest::newRow("two in one chunk") << ';' << Bytes{"ID;PS;"} << Bytes{"ID;", "PS;"} << QByteArray();
    QTest::newRow("split over chunks") << ';' << Bytes{"F", "A0001", "4074000;"} << Bytes{"FA00014074000;"}
                                       << QByteArray();
    QTest::newRow("unfinished tail waits") << ';' << Bytes{"ID;P"} << Bytes{"ID;"} << QByteArray("P");
    // Each terminator ends a command even with nothing before it, so ";;" gives two one-byte
    // commands.
    QTest::newRow("empty commands") << ';' << Bytes{";;"} << Bytes{";", ";"} << QByteArray();
    // The explicit length 8 keeps the embedded NUL, which the char pointer constructor alone would
    // stop at; newline, blank and backslash must also pass through as data.
    QTest::newRow("any byte inside") << ';' << Bytes{QByteArray("EX\n0 \\\0;", 8)}
                                     << Bytes{QByteArray("EX\n0 \\\0;", 8)} << QByteArray();

    // CI-V frames end in FDh; a ';' inside one is data.
    const char endOfFrame = char(0xFD);
    const QByteArray readFrequency = QByteArray::fromHex("FEFE94E003FD");
    const QByteArray setMode = QByteArray::fromHex("FEFE94E0063BFD");
    QTest::newRow("CI-V frames") << endOfFrame << Bytes{readFrequency + setMode} << Bytes{readFrequency, setMode}
                                 << QByteArray();
    // The first chunk holds three bytes; the second holds the other three bytes of readFrequency
    // plus two of setMode, so only readFrequency completes and those two bytes stay pending.
    QTest::newRow("CI-V frame split over chunks")
        << endOfFrame << Bytes{readFrequency.left(3), readFrequency.mid(3) + setMode.left(2)} << Bytes{readFrequency}
        << setMode.left(2);
}

void TestCommandBuffer::cutsCommands()
{
    QFETCH(char, terminator);
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QList<QByteArray>, commands);
    QFETCH(QByteArray, pending);
    CommandBuffer buffer(terminator);
    QList<QByteArray> received;
    for (const QByteArray& chunk : chunks)
        received += buffer.append(chunk);
    QCOMPARE(received, commands);
    QCOMPARE(buffer.pending(), pending);
}

void TestCommandBuffer::dropsEndlessNoise()
{
    CommandBuffer buffer;
    // One byte over the limit with no terminator yields no command and clears pending; the next
    // append must still cut ID; normally, showing the buffer recovers.
    QVERIFY(buffer.append(QByteArray(CommandBuffer::maxCommandBytes + 1, 'x')).isEmpty());
    QCOMPARE(buffer.pending(), QByteArray());
    QCOMPARE(buffer.append("ID;"), QList<QByteArray>{"ID;"});
}

QTEST_APPLESS_MAIN(TestCommandBuffer)
#include "tst_commandbuffer.moc"
