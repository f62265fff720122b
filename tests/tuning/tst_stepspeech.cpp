/*
 * Checks the text read aloud for the four step buttons. spokenStepName gives the direction and
 * size. spokenStepDescription says the transmit frequency moves, and that from simplex the other
 * VFO is set beside the receiving one with split turned on.
 */
#include "tuning/StepSpeech.h"

#include <QTest>

class TestStepSpeech : public QObject {
    Q_OBJECT
private slots:
    void stepButtons_data();
    void stepButtons();
};

void TestStepSpeech::stepButtons_data()
{
    QTest::addColumn<std::int32_t>("stepHz");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::newRow("-1 kHz") << -1000 << "Down 1 kilohertz"
                            << "Moves the transmit frequency 1 kilohertz down; from simplex, sets the other VFO "
                               "1 kilohertz below the receiving one and turns split on";
    QTest::newRow("-100 Hz") << -100 << "Down 100 hertz"
                             << "Moves the transmit frequency 100 hertz down; from simplex, sets the other VFO "
                                "100 hertz below the receiving one and turns split on";
    QTest::newRow("+100 Hz") << 100 << "Up 100 hertz"
                             << "Moves the transmit frequency 100 hertz up; from simplex, sets the other VFO "
                                "100 hertz above the receiving one and turns split on";
    QTest::newRow("+1 kHz") << 1000 << "Up 1 kilohertz"
                            << "Moves the transmit frequency 1 kilohertz up; from simplex, sets the other VFO "
                               "1 kilohertz above the receiving one and turns split on";
}

void TestStepSpeech::stepButtons()
{
    QFETCH(std::int32_t, stepHz);
    QFETCH(QString, name);
    QFETCH(QString, description);
    // Both texts come from the step alone: its sign picks up or down and above or below, and 1000
    // is named as 1 kilohertz while 100 stays in hertz.
    QCOMPARE(spokenStepName(stepHz), name);
    QCOMPARE(spokenStepDescription(stepHz), description);
}

QTEST_GUILESS_MAIN(TestStepSpeech)
#include "tst_stepspeech.moc"
