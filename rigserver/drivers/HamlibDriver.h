#pragma once

#include "rigserver/drivers/RigDriver.h"

class RigctldRequests;

// Rigs driven through Hamlib's own commands: frequency of each VFO, VFO, split and mode are
// read and written with rigctld's get/set requests (in VFO mode naming the VFO, else visiting
// it).
class HamlibDriver : public RigDriver {
public:
    explicit HamlibDriver(RigctldRequests& rigctld) : m_rigctld(rigctld) {}

    void startRound(PollRound& round, PollRequests& requests) override;
    void settleRound(PollRound& round, const RigReading& lastReported) override;

    quint64 writeFreq(Vfo vfo, std::int32_t freqHz, const RigReading& view) override;
    quint64 selectVfo(Vfo rx, Vfo tx) override;
    quint64 setVfos(Vfo rx, Vfo tx) override;
    quint64 setTransmitVfo(Vfo rx, Vfo tx) override;
    quint64 writeMode(const QByteArray& name) override;

private:
    // Hamlib's error codes for a feature the backend lacks.
    static constexpr int HamlibNotImplemented = -4;
    static constexpr int HamlibNotAvailable = -11;

    RigctldRequests& m_rigctld;
    bool m_splitOn = false;    // what the round's split read said
    Vfo m_selectedRx = Vfo::A; // the VFO last selected, for backends that cannot read it
};
