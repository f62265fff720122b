#pragma once

#include "RigDialect.h"
#include "SimulatedRig.h"

// Yaesu FT-991A CAT: two letters, parameters, ';', as Yaesu's newer rigs speak it.
// Frequencies have 9 digits (FA, FB); MD0 reads and sets VFO A's mode, as one character
// that also says whether it is a data mode (8 DATA-LSB, C DATA-USB, A DATA-FM); the info
// answers IF (VFO A) and OI (VFO B) carry frequency and mode. FT reads and sets the
// transmitting VFO (split: VFO B transmits while A receives), PC the power in watts, TX
// keys the transmitter. Sets are never answered; a command the rig does not take is
// answered "?;".
class Ft991aDialect : public RigDialect {
public:
    // The transmitter's range in watts; PC outside it is refused.
    static constexpr int minOutputPower = 5;
    static constexpr int maxOutputPower = 100;

    explicit Ft991aDialect(SimulatedRig& rig) : m_rig(rig) {}

    char terminator() const override { return ';'; }
    QByteArray handle(const QByteArray& command) override;

    // The mode character MD0, IF and OI carry for a VFO, and the mode and data flag for one.
    static char modeCharacter(int mode, bool data);
    static bool modeFromCharacter(char character, int& mode, bool& data);

private:
    QByteArray infoReply(const QByteArray& name, SimulatedRig::Vfo vfo) const;
    QByteArray handleFrequency(const QByteArray& name, const QByteArray& params, SimulatedRig::Vfo vfo);
    QByteArray handleMode(const QByteArray& params);
    QByteArray handleMenu(const QByteArray& params);

    SimulatedRig& m_rig;
    int m_autoInfo = 0;
    int m_catTimeOut = 0; // menu 032
    int m_filterWidth = 0;
    bool m_narrow = false;
};
