#include "riglink/RigStates.h"
#include "tuning/StepVfo.h"

#include <QtTest>

using namespace RigState;

Q_DECLARE_METATYPE(StepVfo)

class TestStepVfo : public QObject {
    Q_OBJECT
private slots:
    void simplexSource_data();
    void simplexSource();
    void simplexTarget_data();
    void simplexTarget();
    void splitTx_data();
    void splitTx();
};

void TestStepVfo::simplexSource_data()
{
    QTest::addColumn<int>("vfoState");
    QTest::addColumn<StepVfo>("vfo");
    QTest::newRow("A alone") << VfoAA << StepVfo::A;
    QTest::newRow("B alone") << VfoBB << StepVfo::B;
    QTest::newRow("A receives B transmits") << VfoAB << StepVfo::None;
    QTest::newRow("B receives A transmits") << VfoBA << StepVfo::None;
    QTest::newRow("unknown") << VfoUnknown << StepVfo::None;
    QTest::newRow("select A (a written value)") << SelectVfoA << StepVfo::None;
}

void TestStepVfo::simplexSource()
{
    QFETCH(int, vfoState);
    QFETCH(StepVfo, vfo);
    QCOMPARE(simplexSourceVfo(vfoState), vfo);
}

void TestStepVfo::simplexTarget_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<StepVfo>("vfo");
    QTest::newRow("A alone twice: B transmits") << VfoAA << VfoAA << StepVfo::B;
    QTest::newRow("B alone twice: A transmits") << VfoBB << VfoBB << StepVfo::A;
    QTest::newRow("split states") << VfoAB << VfoAB << StepVfo::None;
    QTest::newRow("unknown") << VfoUnknown << VfoUnknown << StepVfo::None;
    // The rig changed between the reads: the frequency came from the wrong VFO.
    QTest::newRow("A then B") << VfoAA << VfoBB << StepVfo::None;
    QTest::newRow("B then A") << VfoBB << VfoAA << StepVfo::None;
    QTest::newRow("unknown then A") << VfoUnknown << VfoAA << StepVfo::None;
    QTest::newRow("B receives then B alone") << VfoBA << VfoBB << StepVfo::None;
    QTest::newRow("A then unknown") << VfoAA << VfoUnknown << StepVfo::None;
}

void TestStepVfo::simplexTarget()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(StepVfo, vfo);
    QCOMPARE(simplexTargetVfo(first, second), vfo);
}

void TestStepVfo::splitTx_data()
{
    QTest::addColumn<int>("vfoState");
    QTest::addColumn<StepVfo>("vfo");
    QTest::newRow("A receives B transmits") << VfoAB << StepVfo::B;
    QTest::newRow("B receives A transmits") << VfoBA << StepVfo::A;
    QTest::newRow("A alone") << VfoAA << StepVfo::None;
    QTest::newRow("B alone") << VfoBB << StepVfo::None;
    QTest::newRow("unknown") << VfoUnknown << StepVfo::None;
}

void TestStepVfo::splitTx()
{
    QFETCH(int, vfoState);
    QFETCH(StepVfo, vfo);
    QCOMPARE(splitTxVfo(vfoState), vfo);
}

QTEST_APPLESS_MAIN(TestStepVfo)
#include "tst_stepvfo.moc"
