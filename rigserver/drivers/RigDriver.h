#pragma once

#include "rigserver/drivers/PollRequests.h"
#include "rigserver/drivers/PollRound.h"
#include "rigserver/protocol/RigReading.h"

#include <QByteArray>

#include <cstdint>

// What differs between rig dialects: how a poll round reads the rig and how each write goes
// out. One driver is chosen from the Hamlib model rigctld drives, each time the link becomes
// ready (so a driver starts with nothing learnt of the rig). The writes return the id of the
// last request they sent, which the cache keeps the write under.
class RigDriver {
public:
    virtual ~RigDriver() = default;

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
