#pragma once

#include "RigDialect.h"
#include "SimulatedRig.h"

// Kenwood TS-2000 CAT: two letters, parameters, ';'. MD reads and sets the mode of the
// receiving VFO, as the rig does. The transmitter's power is read and set both by the power
// menu item (EX048) and by the output power command (PC). TX and RX key and unkey the
// transmitter, which the info answer (IF) shows. Sets are never answered; a command the rig
// does not take is answered "?;".
class Ts2000Dialect : public RigDialect {
public:
    // The transmitter's range as "PC" sets it, in watts. A "PC" value outside it sets the
    // nearest end, as the rig does (Hamlib finds the range by setting 000 and 255).
    static constexpr int minOutputPower = 0;
    static constexpr int maxOutputPower = 100;

    explicit Ts2000Dialect(SimulatedRig& rig) : m_rig(rig) {}

    char terminator() const override { return ';'; }
    QByteArray handle(const QByteArray& command) override;

    // The 38-byte answer to "IF;".
    QByteArray infoReply() const;

private:
    QByteArray handleFrequency(const QByteArray& name, const QByteArray& params, SimulatedRig::Vfo vfo);
    QByteArray handleVfo(const QByteArray& name, const QByteArray& params, bool receive);
    QByteArray handleMenu(const QByteArray& params);
    QByteArray handleOutputPower(const QByteArray& params);

    SimulatedRig& m_rig;
    int m_autoInfo = 0;
};
