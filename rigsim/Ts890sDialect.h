#pragma once

#include "Ts2000Dialect.h"

// Kenwood TS-890S CAT: the TS-2000's FA, FB, FR, FT, MD, IF, TX and RX, as this rig answers
// them. Its info answer (IF, 38 bytes) carries the receiving VFO's frequency and mode but no
// receiving VFO: column 30 is always 0, whichever VFO receives; its RIT/XIT offset has a
// blank for a plus sign. Modes are one hexadecimal character that also says whether it is a
// data mode (C LSB-D, D USB-D, E FM-D, F AM-D). It has no satellite mode (SA) and no power
// menu item EX048; PC takes 5-100 W and refuses the rest. Its own commands: TB reads and sets
// split, OM0/OM1 read the receiving and the other VFO's mode, SF0/SF1 read and set VFO A's or
// B's frequency and mode at once, EC is the front panel's A/B key and VV its A=B key.
class Ts890sDialect : public Ts2000Dialect {
public:
    static constexpr int minOutputPower = 5;
    static constexpr int maxOutputPower = 100;

    explicit Ts890sDialect(SimulatedRig& rig, Quirks quirks = {});

    QByteArray infoReply() const override;

    // The mode character of a mode and data flag, and the mode and data flag of one.
    static char modeCharacter(int mode, bool data);
    static bool modeFromCharacter(char character, int& mode, bool& data);

protected:
    QByteArray answer(const QByteArray& name, const QByteArray& params) override;

private:
    char modeCharacterOf(SimulatedRig::Vfo vfo) const;
    QByteArray answerMode(const QByteArray& name, const QByteArray& params);
    QByteArray answerSplit(const QByteArray& params);
    QByteArray answerVfoFrequencyAndMode(const QByteArray& params);
    QByteArray answerPanelKey(PanelKey key, const QByteArray& params);
};
