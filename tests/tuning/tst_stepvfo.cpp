/*
 * Checks three functions that turn a read VFO state into the VFO a step should touch.
 * simplexSourceVfo gives the VFO that both receives and transmits. simplexTargetVfo gives the
 * other VFO only when two reads agree on the same simplex state. splitTxVfo gives the transmitting
 * VFO of a split state. Every other case yields Vfo::Unknown.
 */
#include "riglink/RigStates.h"
#include "tuning/StepVfo.h"

#include <QtTest>

using namespace RigState;

// Registering Vfo lets it serve as a test-data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Vfo)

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
    QTest::addColumn<Vfo>("vfo");
    QTest::newRow("A alone") << VfoAA << Vfo::A;
    QTest::newRow("B alone") << VfoBB << Vfo::B;
    QTest::newRow("A receives B transmits") << VfoAB << Vfo::Unknown;
    QTest::newRow("B receives A transmits") << VfoBA << Vfo::Unknown;
    QTest::newRow("unknown") << VfoUnknown << Vfo::Unknown;
    // SelectVfoA is a value written to the rig, not a state read back, so it maps to no VFO.
    QTest::newRow("select A (a written value)") << SelectVfoA << Vfo::Unknown;
}

void TestStepVfo::simplexSource()
{
    QFETCH(int, vfoState);
    QFETCH(Vfo, vfo);
    QCOMPARE(simplexSourceVfo(vfoState), vfo);
}

void TestStepVfo::simplexTarget_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<Vfo>("vfo");
    // With A alone on both reads, the frequency read came from A, and B is the VFO to set.
    QTest::newRow("A alone twice: B transmits") << VfoAA << VfoAA << Vfo::B;
    QTest::newRow("B alone twice: A transmits") << VfoBB << VfoBB << Vfo::A;
    QTest::newRow("split states") << VfoAB << VfoAB << Vfo::Unknown;
    QTest::newRow("unknown") << VfoUnknown << VfoUnknown << Vfo::Unknown;
    // The rig changed between the reads: the frequency came from the wrong VFO.
    QTest::newRow("A then B") << VfoAA << VfoBB << Vfo::Unknown;
    QTest::newRow("B then A") << VfoBB << VfoAA << Vfo::Unknown;
    QTest::newRow("unknown then A") << VfoUnknown << VfoAA << Vfo::Unknown;
    // The first read must be simplex as well: a split state followed by B alone gives no target.
    QTest::newRow("B receives then B alone") << VfoBA << VfoBB << Vfo::Unknown;
    QTest::newRow("A then unknown") << VfoAA << VfoUnknown << Vfo::Unknown;
}

void TestStepVfo::simplexTarget()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(Vfo, vfo);
    QCOMPARE(simplexTargetVfo(first, second), vfo);
}

void TestStepVfo::splitTx_data()
{
    QTest::addColumn<int>("vfoState");
    QTest::addColumn<Vfo>("vfo");
    QTest::newRow("A receives B transmits") << VfoAB << Vfo::B;
    QTest::newRow("B receives A transmits") << VfoBA << Vfo::A;
    QTest::newRow("A alone") << VfoAA << Vfo::Unknown;
    QTest::newRow("B alone") << VfoBB << Vfo::Unknown;
    QTest::newRow("unknown") << VfoUnknown << Vfo::Unknown;
}

void TestStepVfo::splitTx()
{
    QFETCH(int, vfoState);
    QFETCH(Vfo, vfo);
    QCOMPARE(splitTxVfo(vfoState), vfo);
}

QTEST_APPLESS_MAIN(TestStepVfo)
#include "tst_stepvfo.moc"
