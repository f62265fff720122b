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

    // Started under nohup: a hang-up is ignored, and stays so after the object ends.
    void ignoredHangUpStaysIgnored()
    {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        struct sigaction before = {};
        QCOMPARE(::sigaction(SIGHUP, &ignore, &before), 0);
        {
            QuitSignals quitSignals;
            QSignalSpy spy(&quitSignals, &QuitSignals::quitRequested);
            QCOMPARE(::raise(SIGHUP), 0);
            QCOMPARE(::raise(SIGTERM), 0); // one that is handled, to know the pipe was read
            QTRY_COMPARE(spy.count(), 1);
            QCOMPARE(spy.at(0).at(0).toInt(), int(SIGTERM));
        }
        struct sigaction after = {};
        QCOMPARE(::sigaction(SIGHUP, &before, &after), 0);
        QVERIFY(after.sa_handler == SIG_IGN);
    }
};

QTEST_GUILESS_MAIN(TestQuitSignals)
#include "tst_quitsignals.moc"
