#pragma once

#include "rigserver/RigCache.h"

#include <QObject>
#include <QTimer>

struct RigctldReply;
class RigctldLink;

// Poll rounds and the cache. Every poll interval it reads the rig through the link, pipelined,
// and hands what it read to the cache; each round that changes what the rig reported raises
// paramsChanged. On rigs of Hamlib's Kenwood backend a round is the rig's own "IF;" (the
// receiving VFO, its frequency and mode digit, split) and the other VFO's "FA;"/"FB;" in one
// request, with Hamlib's mode read every few rounds and after the mode may have changed;
// elsewhere Hamlib's frequency, VFO, split and mode reads.
//
// The rig is online while it answers. It goes offline when nothing has answered for
// OfflineAfterMs (a slow rig is not offline: its answers keep coming) or at once when the link
// is lost. While offline a single probe goes out each interval, so a silent rig leaves no
// backlog of requests in rigctld (each waits out the rig's timeout).
class RigPoller : public QObject {
    Q_OBJECT
public:
    static constexpr int OfflineAfterMs = 3000;

    explicit RigPoller(RigctldLink& link, QObject* parent = nullptr);

    void setPollInterval(int pollIntervalMs);
    RigCache& cache() { return m_cache; }
    const RigCache& cache() const { return m_cache; }
    bool online() const { return m_online; }
    // Why the rig's answers failed, from rigctld's error codes; empty when they did not.
    const QString& problem() const { return m_problem; }
    // Whether the Kenwood commands are used for this rig.
    bool kenwood() const;

    // A write went out: read the rig again as soon as the round in flight ends.
    void pollSoon();
    // The mode was written: read it in the next round.
    void modeWritten() { m_modeDue = true; }

signals:
    void paramsChanged(int params);
    void statusMayHaveChanged();

private:
    struct Round {
        quint64 serial = 0;
        quint64 firstId = 0;
        qint64 lastSentinelMs = 0; // when the round began, or its last sentinel went out
        int expected = 0;
        int answered = 0;
        bool failed = false;
        bool probe = false;
        bool splitOn = false; // Hamlib rounds: what the split read said
        bool modeAsked = false;
        RigReading reading;
        Vfo otherAsked = Vfo::Unknown;
        char modeDigit = 0;
    };

    void tick();
    void startRound();
    void startKenwoodRound(bool probe);
    void startHamlibRound(bool probe);
    quint64 ask(const struct RigctldCommand& command, void (RigPoller::*take)(Round&, const RigctldReply&));
    void answered(quint64 serial, const RigctldReply& reply, void (RigPoller::*take)(Round&, const RigctldReply&));
    bool takeInfo(Round& round, const QByteArray& answer);
    void takeKenwoodInfo(Round& round, const RigctldReply& reply);
    void takeKenwoodInfoAndFreq(Round& round, const RigctldReply& reply);
    void takeFreqA(Round& round, const RigctldReply& reply);
    void takeFreqB(Round& round, const RigctldReply& reply);
    void takeVfo(Round& round, const RigctldReply& reply);
    void takeSplit(Round& round, const RigctldReply& reply);
    void takeMode(Round& round, const RigctldReply& reply);
    void fail(Round& round, const RigctldReply& reply);
    void finishRound();
    void linkReady();
    void linkLost();
    void setOnline(bool online);
    void setProblem(const QString& problem);

    RigctldLink& m_link;
    RigCache m_cache;
    QTimer m_pollTimer;
    QTimer m_soonTimer;
    Round m_round;
    bool m_roundOpen = false;
    bool m_pollAgain = false;
    quint64 m_nextSerial = 1;
    bool m_online = false;
    bool m_probeAnswered = false; // offline: the last probe was answered, so read all
    qint64 m_lastAnswerMs = 0;
    QString m_problem;
    // Kenwood rounds: when to read the mode through Hamlib.
    bool m_modeDue = true;
    int m_roundsSinceMode = 0;
    char m_lastModeDigit = 0;
    QByteArray m_hamlibModeName; // the receiving VFO's mode as Hamlib last read it
    Vfo m_lastRx = Vfo::Unknown;
};
