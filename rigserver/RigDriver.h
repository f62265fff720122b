#pragma once

#include "rigserver/RigCache.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <memory>

struct RigctldCommand;
struct RigctldReply;
class RigctldLink;

// One poll round as it is read: how many of its requests are answered, and the reading it
// builds from the cache's last report.
struct PollRound {
    quint64 serial = 0;
    quint64 firstId = 0;
    qint64 lastSentinelMs = 0; // when the round began, or its last sentinel went out
    int expected = 0;
    int answered = 0;
    bool failed = false;
    bool probe = false; // offline: one request that only tells whether the rig answers
    RigReading reading;
    bool readAgain = false; // read the rig again as soon as this round ends
    bool unused = false;    // the round read too little for its reading to be used
};

// What a driver's poll round asks of the poller.
class PollRequests {
public:
    using Take = std::function<void(PollRound&, const RigctldReply&)>;
    // Sends a request of the round; take gets its reply while the round is still open.
    virtual quint64 ask(const RigctldCommand& command, Take take) = 0;
    // The rig answered (whatever the round makes of the answer).
    virtual void heard() = 0;
    // The round cannot be used. Why, from rigctld's error code; when rigctld reports no error
    // the rig's answer was not what was asked, and the rig counts as not answering.
    virtual void fail(PollRound& round, const RigctldReply& reply, bool garbledWhenOk = false) = 0;

protected:
    ~PollRequests() = default;
};

// What differs between rig dialects: how a poll round reads the rig and how each write goes
// out. One driver is chosen from the Hamlib model rigctld drives, each time the link becomes
// ready (so a driver starts with nothing learnt of the rig). The writes return the id of the
// last request they sent, which the cache keeps the write under.
class RigDriver {
public:
    virtual ~RigDriver() = default;

    static std::unique_ptr<RigDriver> forModel(int hamlibModel, RigctldLink& link);

    // A round: ask the rig (a probe asks one thing only: whether the rig answers).
    virtual void startRound(PollRound& round, PollRequests& requests) = 0;
    // Settles a round every request of which was answered, neither failed nor a probe.
    // lastReported: what the previous rounds reported (rx Unknown before the first one).
    virtual void settleRound(PollRound& round, const RigReading& lastReported) = 0;

    // view: what the cache holds now, the writes laid over the rig's report.
    virtual quint64 writeFreq(Vfo vfo, std::int32_t freqHz, const RigReading& view) = 0;
    // Makes rx the receiving VFO; with split on (tx the other VFO) keeps it on.
    virtual quint64 selectVfo(Vfo rx, Vfo tx) = 0;
    virtual quint64 setVfos(Vfo rx, Vfo tx) = 0;
    // Chooses the transmitting VFO; rx stays the receiving one.
    virtual quint64 setTransmitVfo(Vfo rx, Vfo tx) = 0;
    // name: one of Hamlib's mode names.
    virtual quint64 writeMode(const QByteArray& name) = 0;
};
