#include "fakes/FormFixture.h"
#include "power/PowerController.h"

#include <QMap>
#include <QPushButton>
#include <QTest>

#include <functional>

using Times = QList<qint64>;

namespace {

const QString kQueryPrefix = QStringLiteral("SendRigCommand 45 58 30 34 38 3B |");
const QString kQueryCall = QStringLiteral("SendRigCommand 45 58 30 34 38 3B | 9 | 3B");
const ByteArrayVariant kQuery = ByteArrayVariant::fromBytes("EX048;");

// Runs the window in virtual time, 1 ms at a time, and notes when power queries and power
// settings reach the server (failed attempts included: the fake records a call before it
// fails it). Actions planned for a moment run after the timers due then have fired.
class PowerRun {
public:
    explicit PowerRun(FormFixture& f) : m_f(f) { f.create(); }

    void at(qint64 timeMs, std::function<void()> action) { m_actions[timeMs].append(std::move(action)); }
    // The rig answers every query latencyMs after it with this reply.
    void answerQueries(const QByteArray& reply, qint64 latencyMs)
    {
        m_reply = reply;
        m_latencyMs = latencyMs;
    }
    void unansweredReplyAt(qint64 timeMs)
    {
        at(timeMs, [this] { m_f.server->raiseCustomReply(1, kQuery, ByteArrayVariant::fromBytes("?;")); });
    }
    void setPowerAt(qint64 timeMs)
    {
        at(timeMs, [this] { button(*m_f.form, "Button5")->click(); });
    }

    void runTo(qint64 endMs)
    {
        while (m_f.clock.nowMs() < endMs) {
            const qint64 now = m_f.clock.nowMs() + 1;
            m_f.clock.advanceTo(now);
            for (const auto& action : m_actions.value(now))
                action();
            noteCalls(now);
        }
    }

    Times queries;
    Times sets;

private:
    void noteCalls(qint64 now)
    {
        const QStringList calls = m_f.server->calls();
        for (qsizetype i = m_seenCalls; i < calls.size(); ++i) {
            if (calls[i].startsWith(kQueryPrefix)) {
                queries.append(now);
                if (m_latencyMs >= 0) {
                    at(now + m_latencyMs,
                       [this] { m_f.server->raiseCustomReply(1, kQuery, ByteArrayVariant::fromBytes(m_reply)); });
                }
            } else if (calls[i].startsWith(QLatin1String("SendRigCommand "))) {
                sets.append(now);
            }
        }
        m_seenCalls = calls.size();
    }

    FormFixture& m_f;
    QMap<qint64, QList<std::function<void()>>> m_actions;
    QByteArray m_reply;
    qint64 m_latencyMs = -1;
    qsizetype m_seenCalls = 0;
};

} // namespace

class TestPowerPolling : public QObject {
    Q_OBJECT
private slots:
    void serverNeverAnswers();
    void rigAnswersEveryQuery();
    void repliesNeverAnswerTheirCommand();
    void unansweredRepliesWhile300IsPending();
    void twoSetsApart();
    void setJustBeforeATick();
    void setWhileNoPowerIsKnown();
    void failingQueryIsRetriedAndReportedOnce();
    void failingQueryAfterASetIsRetriedAtTheTick();
};

void TestPowerPolling::serverNeverAnswers()
{
    FormFixture f;
    PowerRun run(f);
    run.runTo(7000);
    QCOMPARE(run.queries, (Times{300, 2002, 4002, 6002}));
}

void TestPowerPolling::rigAnswersEveryQuery()
{
    FormFixture f;
    PowerRun run(f);
    run.answerQueries("EX048100;", 50);
    run.runTo(7000);
    QCOMPARE(run.queries, (Times{300, 2002, 4002, 6002}));
    QCOMPARE(f.form->power().GetCurrentPwr(), QByteArray("100"));
}

void TestPowerPolling::repliesNeverAnswerTheirCommand()
{
    FormFixture f;
    PowerRun run(f);
    run.answerQueries("?;", 50);
    run.runTo(4400);
    // 300 ms after each reply, and at each tick (the tick's 2 ms replaces a pending 300 ms).
    QCOMPARE(run.queries, (Times{300, 650, 1000, 1350, 1700, 2002, 2352, 2702, 3052, 3402, 3752, 4002, 4352}));
    QVERIFY(f.form->power().GetCurrentPwr().isEmpty());
}

void TestPowerPolling::unansweredRepliesWhile300IsPending()
{
    FormFixture f;
    PowerRun run(f);
    run.unansweredReplyAt(400);
    run.unansweredReplyAt(500); // the count started at 400 goes on
    run.runTo(2500);
    QCOMPARE(run.queries, (Times{300, 700, 2002}));
}

void TestPowerPolling::twoSetsApart()
{
    FormFixture f;
    PowerRun run(f);
    run.answerQueries("EX048100;", 50);
    run.setPowerAt(500);
    run.setPowerAt(600);
    run.runTo(2500);
    QCOMPARE(run.sets, (Times{500, 600}));
    QCOMPARE(run.queries, (Times{300, 700, 2002}));
}

void TestPowerPolling::setJustBeforeATick()
{
    FormFixture f;
    PowerRun run(f);
    run.answerQueries("EX048100;", 50);
    run.setPowerAt(1950);
    run.runTo(4300);
    QCOMPARE(run.sets, (Times{1950}));
    QCOMPARE(run.queries, (Times{300, 2002, 4002}));
}

void TestPowerPolling::setWhileNoPowerIsKnown()
{
    FormFixture f;
    PowerRun run(f);
    run.setPowerAt(500);
    run.runTo(2500);
    QVERIFY(run.sets.isEmpty());
    QCOMPARE(run.queries, (Times{300, 2002}));
}

void TestPowerPolling::failingQueryIsRetriedAndReportedOnce()
{
    FormFixture f;
    PowerRun run(f);
    f.server->failCall("SendRigCommand", "The command is longer than 64 bytes");
    run.at(2005, [&f] { f.server->clearFailures(); });
    run.runTo(4500);
    // A failed attempt is tried again at the next 2 s tick, not at the short delay it had.
    QCOMPARE(run.queries, (Times{300, 2002, 4002}));
    // The operator sees the failure once, not once per attempt.
    QCOMPARE(f.boxes.texts(), QStringList{"The command is longer than 64 bytes."});

    // Once a query went through, the same failure is news again.
    f.server->failCall("SendRigCommand", "The command is longer than 64 bytes");
    run.runTo(8100);
    QCOMPARE(run.queries, (Times{300, 2002, 4002, 6002, 8002}));
    QCOMPARE(f.boxes.texts().size(), 2);
}

void TestPowerPolling::failingQueryAfterASetIsRetriedAtTheTick()
{
    FormFixture f;
    PowerRun run(f);
    run.answerQueries("EX048100;", 50);
    run.runTo(400);
    f.server->failCall(kQueryCall, "Rig is not responding");
    run.setPowerAt(500); // read back due at 700: it fails
    run.runTo(2500);
    QCOMPARE(run.sets, (Times{500}));
    QCOMPARE(run.queries, (Times{300, 700, 2002}));
}

QTEST_MAIN(TestPowerPolling)
#include "tst_powerpolling.moc"
