#pragma once

#include "rigserver/drivers/RigDriver.h"

class RigctldRequests;

// The Yaesu FT-991, whose own text CAT the server reads and writes
// itself. Hamlib 4.5's backend for it sends no VFO select ("V VFOB" only reads "FB;"), turns
// split on without a word ("S 1 VFOA" sends nothing) and sets the mode with "MD0" (VFO A's)
// whichever VFO it believes selected. So a round is "IF;" (VFO A: frequency and mode), "OI;"
// (VFO B), "VS;" (the receiving VFO) and "FT;" (the transmitting one) in one request, and
// the writes are "FA"/"FB", "VS" with "FT", and "MD0". The rig sets no mode of VFO B: the
// mode copied to VFO B goes there with "AB;" (VFO A's frequency and mode to B; a frequency
// write follows in every step that copies a mode).
class Ft991CatDriver : public RigDriver {
public:
    explicit Ft991CatDriver(RigctldRequests& rigctld) : m_rigctld(rigctld) {}

    void startRound(PollRound& round, PollRequests& requests) override;
    void settleRound(PollRound& round, const RigReading& lastReported) override;

    quint64 writeFreq(Vfo vfo, std::int32_t freqHz, const RigReading& view) override;
    quint64 selectVfo(Vfo rx, Vfo tx) override;
    quint64 setVfos(Vfo rx, Vfo tx) override;
    quint64 setTransmitVfo(Vfo rx, Vfo tx) override;
    quint64 writeMode(const QByteArray& name) override;

    // The Hamlib name of an "MD0"/"IF;" mode character (empty for another one), and the
    // character of a Hamlib name (0 for a mode the rig lacks).
    static QByteArray modeName(char character);
    static char modeCharacter(const QByteArray& hamlibName);

private:
    quint64 sendRaw(const QByteArray& catBytes);

    RigctldRequests& m_rigctld;
    Vfo m_selectedRx = Vfo::A; // the receiving VFO as last read or written
    char m_modeA = 0;          // VFO A's mode character as last read
    char m_modeB = 0;
};
