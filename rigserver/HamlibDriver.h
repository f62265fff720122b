#pragma once

#include "rigserver/RigDriver.h"

// Rigs driven through Hamlib's own commands: frequency of each VFO, VFO, split and mode are
// read and written with rigctld's get/set requests (in VFO mode naming the VFO, else visiting
// it).
class HamlibDriver : public RigDriver {
public:
    explicit HamlibDriver(RigctldLink& link) : m_link(link) {}

    void startRound(PollRound& round, PollRequests& requests) override;
    void settleRound(PollRound& round, const RigReading& lastReported) override;

    quint64 writeFreq(Vfo vfo, std::int32_t freqHz, const RigReading& view) override;
    quint64 selectVfo(Vfo rx, Vfo tx) override;
    quint64 setVfos(Vfo rx, Vfo tx) override;
    quint64 setTransmitVfo(Vfo rx, Vfo tx) override;
    quint64 writeMode(const QByteArray& name) override;

private:
    RigctldLink& m_link;
    bool m_splitOn = false; // what the round's split read said
};
