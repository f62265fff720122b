#pragma once

#include "TextDialect.h"

// Kenwood TS-2000 CAT: two letters, parameters, ';'. FA and FB read and set the VFOs'
// frequencies, FR and FT the receiving and the transmitting VFO, MD the mode of the receiving
// VFO, as the rig does; the info answer (IF) carries the receiving VFO's frequency and mode,
// which VFO receives, whether the transmitter is keyed and split. The transmitter's power is
// read and set both by the power menu item (EX048) and by the output power command (PC). TX
// and RX key and unkey the transmitter. With the quirk InfoShowsTransmitVfo the info answer
// carries the transmitting VFO while the rig transmits in split.
class Ts2000Dialect : public TextDialect {
public:
    // The transmitter's range as "PC" sets it, in watts. A "PC" value outside it sets the
    // nearest end, as the rig does (Hamlib finds the range by setting 000 and 255).
    static constexpr int minOutputPower = 0;
    static constexpr int maxOutputPower = 100;

    explicit Ts2000Dialect(SimulatedRig& rig, Quirks quirks = {});

    // The 38-byte answer to "IF;".
    virtual QByteArray infoReply() const;

protected:
    // For a Kenwood that speaks the TS-2000's commands with its own identity.
    Ts2000Dialect(SimulatedRig& rig, Quirks quirks, QByteArray identity, QByteArray autoInfoLevels);

    QByteArray answer(const QByteArray& name, const QByteArray& params) override;

    // The IF answer's layout: the VFO whose frequency it carries, ritOffset the 5 characters of
    // the RIT/XIT offset, function the VFO column (column 30), mode the mode column (29).
    QByteArray infoReply(SimulatedRig::Vfo vfo, const QByteArray& ritOffset, char function, char mode) const;
    QByteArray answerFrequency(const QByteArray& name, const QByteArray& params);
    QByteArray answerVfo(const QByteArray& name, const QByteArray& params);
    QByteArray answerTransmit(const QByteArray& name, const QByteArray& params);

private:
    QByteArray answerMode(const QByteArray& params);
    QByteArray answerMenu(const QByteArray& params);
};
