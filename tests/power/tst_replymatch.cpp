/*
 * Tests three byte-array helpers used to read the rig's reply: textPosition finds one text inside
 * another, removeText cuts a run of bytes out, and replyPowerValue uses them to decide whether a
 * reply answers a given command and, if so, what is left as the power value. Positions are 1-based
 * with 0 meaning not found, and the rows probe the edges: empty inputs, case, embedded zero bytes,
 * and positions or counts outside the text. replyPowerValue returns an empty optional for a reply
 * that does not answer the command, and the value otherwise, which may itself be empty.
 */
#include "power/ReplyMatch.h"

#include <QTest>

#include <optional>

class TestReplyMatch : public QObject {
    Q_OBJECT
private slots:
    void position_data();
    void position();
    void remove_data();
    void remove();
    void powerValue_data();
    void powerValue();
};

void TestReplyMatch::position_data()
{
    QTest::addColumn<QByteArray>("needle");
    QTest::addColumn<QByteArray>("haystack");
    QTest::addColumn<qsizetype>("position");

    // Positions count from 1, so a match at the first byte gives 1 and 0 is free to mean "absent".
    QTest::newRow("at the start") << QByteArray("EX048") << QByteArray("EX048050") << qsizetype(1);
    // Only the first occurrence is reported: ";" stands at bytes 3 and 7 of "EX;048;", and 3 comes
    // back.
    QTest::newRow("first of two") << QByteArray(";") << QByteArray("EX;048;") << qsizetype(3);
    QTest::newRow("absent") << QByteArray(";") << QByteArray("EX048") << qsizetype(0);
    // An empty needle is reported as absent rather than as a match at position 1.
    QTest::newRow("empty needle") << QByteArray() << QByteArray("EX048") << qsizetype(0);
    QTest::newRow("empty haystack") << QByteArray(";") << QByteArray() << qsizetype(0);
    QTest::newRow("both empty") << QByteArray() << QByteArray() << qsizetype(0);
    QTest::newRow("case-sensitive") << QByteArray("ex") << QByteArray("EX048") << qsizetype(0);
    // The haystack is built with an explicit length of 6 so the zero byte stays inside it; the
    // match at 4 shows the search does not stop at that byte.
    QTest::newRow("past a zero byte") << QByteArray("05")
                                      << QByteArray("EX\x00"
                                                    "050",
                                                    6)
                                      << qsizetype(4);
}

void TestReplyMatch::position()
{
    QFETCH(QByteArray, needle);
    QFETCH(QByteArray, haystack);
    QFETCH(qsizetype, position);

    QCOMPARE(textPosition(needle, haystack), position);
}

void TestReplyMatch::remove_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<QByteArray>("result");

    // Removing 1 byte at position 6 of a 6-byte text drops the last byte, confirming the position
    // is 1-based.
    QTest::newRow("middle") << QByteArray("EX048;") << qsizetype(6) << qsizetype(1) << QByteArray("EX048");
    // A count that runs past the end is cut short: position 4 with count 9 keeps only the first 3
    // bytes.
    QTest::newRow("runs past the end") << QByteArray("EX048") << qsizetype(4) << qsizetype(9) << QByteArray("EX0");
    // Position 0 is outside the 1-based range and changes nothing.
    QTest::newRow("position 0") << QByteArray("EX048") << qsizetype(0) << qsizetype(1) << QByteArray("EX048");
    // Position 6 is one past the 5-byte text, so nothing is removed.
    QTest::newRow("past the end") << QByteArray("EX048") << qsizetype(6) << qsizetype(1) << QByteArray("EX048");
    QTest::newRow("count 0") << QByteArray("EX048") << qsizetype(2) << qsizetype(0) << QByteArray("EX048");
    QTest::newRow("empty text") << QByteArray() << qsizetype(1) << qsizetype(1) << QByteArray();
}

void TestReplyMatch::remove()
{
    QFETCH(QByteArray, text);
    QFETCH(qsizetype, position);
    QFETCH(qsizetype, count);
    QFETCH(QByteArray, result);

    // Compares the whole array, so any leftover or missing byte fails the row.
    QCOMPARE(removeText(text, position, count), result);
}

void TestReplyMatch::powerValue_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("terminator");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QByteArray>("value");

    const QByteArray query = "EX048;";
    // The command "EX048;" and the terminator are removed from the reply, leaving only the digits
    // between them.
    QTest::newRow("query answered") << query << QByteArray("EX048050;") << QByteArray(";") << true << QByteArray("050");
    // A missing terminator does not stop the reply from matching; there is simply nothing to strip
    // at the end.
    QTest::newRow("reply without terminator")
        << query << QByteArray("EX048050") << QByteArray(";") << true << QByteArray("050");
    QTest::newRow("rig refuses") << query << QByteArray("?;") << QByteArray(";") << false << QByteArray();
    // Bytes in front of the command are kept in the value, so the result is no longer a number;
    // callers deal with that, not this function.
    QTest::newRow("text before the command")
        << query << QByteArray("XXEX048050;") << QByteArray(";") << true << QByteArray("XX050");
    QTest::newRow("doubled reply: one terminator removed")
        << query << QByteArray("EX048050;EX048050;") << QByteArray(";") << true << QByteArray("050EX048050;");
    QTest::newRow("terminator removed where it first stands")
        << query << QByteArray(";EX048050") << QByteArray(";") << true << QByteArray("050");
    QTest::newRow("empty reply") << query << QByteArray() << QByteArray(";") << false << QByteArray();
    // A reply holding nothing but the terminator does not count as an answer.
    QTest::newRow("reply of the terminator alone")
        << query << QByteArray(";") << QByteArray(";") << false << QByteArray();
    // An empty command never matches, in line with textPosition reporting an empty needle as
    // absent.
    QTest::newRow("empty command") << QByteArray() << QByteArray("EX048050;") << QByteArray(";") << false
                                   << QByteArray();
    // Matching is case-sensitive, so a lower-case echo is not an answer.
    QTest::newRow("other case") << query << QByteArray("ex048050;") << QByteArray(";") << false << QByteArray();
    // An answer may carry an empty value; has_value() separates this from "no answer".
    QTest::newRow("command echoed alone: empty value")
        << query << QByteArray("EX048;") << QByteArray(";") << true << QByteArray("");
    // A set command whose reply repeats it exactly counts as answered, with an empty value.
    QTest::newRow("set command echoed") << QByteArray("EX048050;") << QByteArray("EX048050;") << QByteArray(";") << true
                                        << QByteArray("");
    // The reply holds the same prefix but different digits from this set command, so it does not
    // answer it.
    QTest::newRow("set command, query's reply")
        << QByteArray("EX048050;") << QByteArray("EX048100;") << QByteArray(";") << false << QByteArray();
    // With an empty terminator nothing is stripped from the end, so the reply's own ";" stays in
    // the value.
    QTest::newRow("empty terminator: nothing removed")
        << QByteArray("EX048") << QByteArray("EX048050;") << QByteArray() << true << QByteArray("050;");
    // A two-byte terminator is removed as a whole.
    QTest::newRow("two-byte terminator") << QByteArray("PC\r\n") << QByteArray("PC050\r\n") << QByteArray("\r\n")
                                         << true << QByteArray("050");
    // Command, reply and value are built with explicit lengths so their zero bytes count as data.
    QTest::newRow("zero bytes in command and value") << QByteArray("E\x00;", 3)
                                                     << QByteArray("E\x00\x00"
                                                                   "5;",
                                                                   5)
                                                     << QByteArray(";") << true
                                                     << QByteArray("\x00"
                                                                   "5",
                                                                   2);
}

void TestReplyMatch::powerValue()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, terminator);
    QFETCH(bool, answers);
    QFETCH(QByteArray, value);

    const std::optional<QByteArray> result = replyPowerValue(command, reply, terminator);
    QCOMPARE(result.has_value(), answers);
    if (answers) {
        QCOMPARE(*result, value);
        // Comparing sizes as well catches a value truncated at a zero byte.
        QCOMPARE(result->size(), value.size());
    }
}

QTEST_APPLESS_MAIN(TestReplyMatch)
#include "tst_replymatch.moc"
