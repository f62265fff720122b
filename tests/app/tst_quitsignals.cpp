#include "platform/QuitSignals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

// SIGTERM, SIGINT and SIGHUP arrive as a Qt signal through the event loop.
class TestQuitSignals : public QObject {
    Q_OBJECT
private slots:
    void signalBecomesQuitRequest_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP (a closed terminal)") << int(SIGHUP);
    }

    void signalBecomesQuitRequest()
    {
        QFETCH(int, signalNumber);
        QuitSignals quitSignals;
        QSignalSpy spy(&quitSignals, &QuitSignals::quitRequested);
        QCOMPARE(::raise(signalNumber), 0);
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), signalNumber);
    }
};

QTEST_GUILESS_MAIN(TestQuitSignals)
#include "tst_quitsignals.moc"
