#pragma once

#include "rigserver/drivers/RigDriver.h"
#include "rigserver/protocol/RigCache.h"

#include <QObject>
#include <QTimer>

struct RigctldReply;
class RigctldConnection;

// Poll rounds. Every poll interval it reads the rig through the link, pipelined, as the
// driver for the rig's dialect asks (see RigDriver), and hands what it read to the cache the
// server gives it; each round that changes what the rig reported raises paramsChanged.
//
// The rig is online while it answers. It goes offline when nothing has answered for
// OfflineAfterMs (a slow rig is not offline: its answers keep coming) or at once when the link
// is lost. While offline a single probe goes out each interval, so a silent rig leaves no
// backlog of requests in rigctld (each waits out the rig's timeout).
//
// It follows the knob: while the rig is changing, and for FollowForMs after a change it
// reported or a write, a round starts as soon as the last one has been answered (at most one
// every FollowGapMs); when the rig is still, it goes back to the poll interval.
class RigPoller : public QObject, private PollRequests {
    Q_OBJECT
public:
    static constexpr int OfflineAfterMs = 3000;
    static constexpr int FollowForMs = 3000;
    static constexpr int FollowGapMs = 40;

    RigPoller(RigctldConnection& link, RigCache& cache, QObject* parent = nullptr);

    void setPollInterval(int pollIntervalMs);
    bool online() const { return m_online; }
    // Why the rig's answers failed, from rigctld's error codes; empty when they did not.
    const QString& problem() const { return m_problem; }

    // The link became ready: read the rig through this driver from now on (it stays the
    // caller's, alive until the next start or the link is lost).
    void start(RigDriver& driver);
    // Reads nothing until the next start().
    void stop();
    // A write went out: read the rig again as soon as the round in flight ends.
    void pollSoon();

signals:
    void paramsChanged(int params);
    void statusMayHaveChanged();

private:
    void tick();
    void startRound();
    quint64 ask(const RigctldCommand& command, Take take) override;
    void heard() override;
    void fail(PollRound& round, const RigctldReply& reply, bool garbledWhenOk) override;
    void answered(quint64 serial, const RigctldReply& reply, const Take& take);
    void finishRound();
    void linkLost();
    void setOnline(bool online);
    void setProblem(const QString& problem);
    void follow();

    RigctldConnection& m_connection;
    RigCache& m_cache;
    RigDriver* m_driver = nullptr;
    QTimer m_pollTimer;
    QTimer m_soonTimer;
    QTimer m_followTimer;
    qint64 m_followUntilMs = 0;
    qint64 m_roundStartMs = 0;
    bool m_lastRoundFailed = false;
    qint64 m_askedAfterAnswerMs = 0; // when the first round after an answered one began
    PollRound m_round;
    bool m_roundOpen = false;
    bool m_pollAgain = false;
    quint64 m_nextSerial = 1;
    bool m_online = false;
    bool m_probeAnswered = false; // offline: the last probe was answered, so read all
    qint64 m_lastAnswerMs = 0;
    QString m_problem;
};
