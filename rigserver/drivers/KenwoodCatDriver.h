#pragma once

#include "rigserver/drivers/RigDriver.h"

class RigctldRequests;

// Rigs of Hamlib's Kenwood backend (see KenwoodCat for why): a round is the rig's own "IF;"
// (the receiving VFO, its frequency and mode digit, split) and the other VFO's "FA;"/"FB;" in
// one request, with Hamlib's mode read every few rounds and after the mode may have changed;
// the VFO, split, frequency and (where it has a digit) mode writes are the rig's own commands.
class KenwoodCatDriver : public RigDriver {
public:
    explicit KenwoodCatDriver(RigctldRequests& rigctld) : m_rigctld(rigctld) {}

    void startRound(PollRound& round, PollRequests& requests) override;
    void settleRound(PollRound& round, const RigReading& lastReported) override;

    quint64 writeFreq(Vfo vfo, std::int32_t freqHz, const RigReading& view) override;
    quint64 selectVfo(Vfo rx, Vfo tx) override;
    quint64 setVfos(Vfo rx, Vfo tx) override;
    quint64 setTransmitVfo(Vfo rx, Vfo tx) override;
    quint64 writeMode(const QByteArray& name) override;

private:
    bool takeInfo(PollRound& round, const QByteArray& answer, PollRequests& requests);
    quint64 sendRaw(const QByteArray& catBytes);

    RigctldRequests& m_rigctld;
    // The round in flight.
    Vfo m_otherAsked = Vfo::Unknown;
    bool m_modeAsked = false;
    char m_modeDigit = 0;
    // When to read the mode through Hamlib.
    bool m_modeDue = true;
    int m_roundsSinceMode = 0;
    char m_lastModeDigit = 0;
    QByteArray m_hamlibModeName; // the receiving VFO's mode as Hamlib last read it
    Vfo m_lastRx = Vfo::Unknown;
};
