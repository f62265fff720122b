#pragma once

#include "riglink/Vfo.h"

#include <QString>

#include <cstdint>
#include <optional>

// What a screen reader says for the panel's readouts and indicators: the same facts the
// colours and the LCD digits show, in words a speech engine reads well.

// A frequency in kilohertz to the tens of hertz, cut as the readout cuts it, the thousands of
// kilohertz set apart by a space: "14 074.00 kilohertz", "7 074.00 kilohertz".
QString spokenFrequency(std::int64_t freqHz);

// A VFO's readout: "VFO A, receiving, 14 074.00 kilohertz"; VFO B adds "differs from VFO A"
// whenever its frequency is not A's to the hertz (as its yellow colour shows), and a frequency
// beyond what the rig link carries is "out of range". Before the rig has been read:
// "VFO A, not read yet".
struct VfoReadoutFacts {
    Vfo vfo = Vfo::A;
    std::optional<std::int64_t> freqHz; // none before the first reading
    bool receiving = false;
    bool differsFromA = false; // VFO B only
    bool outOfRange = false;
};
QString spokenVfoReadout(const VfoReadoutFacts& facts);

// A VFO's caption: "VFO A".
QString spokenVfoCaption(Vfo vfo);

// The offset between the transmitting and the receiving VFO, with its direction: "1.5
// kilohertz up", "100 hertz down", "same frequency", and "cross band" beyond 2,000,000 Hz
// either way (where the field shows "Cross Band!").
QString spokenOffset(std::int32_t offsetHz);

// The split field: "Split off"; "Split on, transmitting on VFO B, 1.5 kilohertz up"; "Split on"
// when the rig's VFO state names no transmitting VFO; "Split unknown" before the rig has been read.
struct SplitFacts {
    enum class State { Unknown, Off, On };
    State state = State::Unknown;
    Vfo transmitting = Vfo::Unknown; // with On: the VFO that transmits, if the rig says
    std::int32_t offsetHz = 0;       // transmitting minus receiving
};
QString spokenSplit(const SplitFacts& facts);
