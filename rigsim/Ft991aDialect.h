#pragma once

#include "TextDialect.h"

// Yaesu FT-991A CAT: two letters, parameters, ';', as Yaesu's newer rigs speak it.
// Frequencies have 9 digits (FA, FB); MD0 reads and sets VFO A's mode, as one character
// that also says whether it is a data mode (8 DATA-LSB, C DATA-USB, A DATA-FM); the info
// answers IF (VFO A) and OI (VFO B) carry frequency and mode. VS reads and sets the receiving
// VFO, FT the transmitting one (split: VFO B transmits while A receives); AB and BA copy one
// VFO to the other, SV exchanges them; PC sets the power in watts, TX keys the transmitter.
//
// With the quirk NoOiNoVs the rig has no OI and no VS ("?;" to both) and receives on VFO A
// only: its A/B key exchanges the two VFOs, as SV does.
class Ft991aDialect : public TextDialect {
public:
    // The transmitter's range in watts; PC outside it is refused.
    static constexpr int minOutputPower = 5;
    static constexpr int maxOutputPower = 100;

    explicit Ft991aDialect(SimulatedRig& rig, Quirks quirks = {});

    void press(PanelKey key) override;
    bool canReceiveOn(SimulatedRig::Vfo vfo) const override;

    // The mode character MD0, IF and OI carry for a VFO, and the mode and data flag for one.
    static char modeCharacter(int mode, bool data);
    static bool modeFromCharacter(char character, int& mode, bool& data);

protected:
    QByteArray answer(const QByteArray& name, const QByteArray& params) override;

private:
    bool hasVfoSelect() const { return !has(Quirk::NoOiNoVs); }
    QByteArray answerInfo(const QByteArray& name, const QByteArray& params) const;
    QByteArray answerFrequency(const QByteArray& name, const QByteArray& params);
    QByteArray answerMode(const QByteArray& params);
    QByteArray answerTransmitVfo(const QByteArray& params);
    QByteArray answerVfoSelect(const QByteArray& params);
    QByteArray answerVfoCopy(const QByteArray& name, const QByteArray& params);
    QByteArray answerTransmit(const QByteArray& params);
    QByteArray answerFilter(const QByteArray& name, const QByteArray& params);
    QByteArray answerMenu(const QByteArray& params);

    int m_catTimeOut = 0; // menu 032
    int m_filterWidth = 0;
    bool m_narrow = false;
};
