#include "riglink/RigStates.h"
#include "tuning/SplitRequest.h"

#include <QtTest>

using namespace RigState;

class TestSplitRequest : public QObject {
    Q_OBJECT
private slots:
    void inversionRule_data();
    void inversionRule();
};

void TestSplitRequest::inversionRule_data()
{
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<int>("vfoState");
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("written");

    // Not inverted: the request as it is, whatever the VFO state.
    QTest::newRow("plain, on") << false << VfoBA << SplitOn << SplitOn;
    QTest::newRow("plain, off") << false << VfoBB << SplitOff << SplitOff;
    // Inverted while VFO B receives: the opposite.
    QTest::newRow("inverted, B receives A transmits, on") << true << VfoBA << SplitOn << SplitOff;
    QTest::newRow("inverted, B alone, on") << true << VfoBB << SplitOn << SplitOff;
    QTest::newRow("inverted, B receives A transmits, off") << true << VfoBA << SplitOff << SplitOn;
    QTest::newRow("inverted, B alone, off") << true << VfoBB << SplitOff << SplitOn;
    // Inverted while VFO A receives or the state is unknown: the request as it is.
    QTest::newRow("inverted, A alone, on") << true << VfoAA << SplitOn << SplitOn;
    QTest::newRow("inverted, A receives B transmits, off") << true << VfoAB << SplitOff << SplitOff;
    QTest::newRow("inverted, unknown, off") << true << VfoUnknown << SplitOff << SplitOff;
    QTest::newRow("inverted, unknown, on") << true << VfoUnknown << SplitOn << SplitOn;
    // Anything but "on" counts as "off" when inverting.
    QTest::newRow("inverted, B alone, odd request") << true << VfoBB << 0 << SplitOn;
}

void TestSplitRequest::inversionRule()
{
    QFETCH(bool, inverted);
    QFETCH(int, vfoState);
    QFETCH(int, requested);
    QFETCH(int, written);
    QCOMPARE(splitStateToWrite(inverted, vfoState, requested), written);
}

QTEST_APPLESS_MAIN(TestSplitRequest)
#include "tst_splitrequest.moc"
