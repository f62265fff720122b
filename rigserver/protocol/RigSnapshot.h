#pragma once

#include "riglink/RigStates.h"

#include <QMetaType>

#include <cstdint>

// The rig's values as the server last read them. Before the first poll the frequencies and
// the mode are 0 and the states 1. The frequencies are kept as the rig reported them, also
// beyond the signed 32-bit hertz that IRigX carries (its reads raise FreqOutOfRange then).
struct RigSnapshot {
    std::int64_t freqAHz = 0;
    std::int64_t freqBHz = 0;
    std::int32_t vfoState = RigState::VfoUnknown;
    std::int32_t splitState = 1;
    std::int32_t rigMode = 0;

    bool operator==(const RigSnapshot&) const = default;
};
Q_DECLARE_METATYPE(RigSnapshot)

// The Params bits of what differs from before to after: the frequency bits, and for the
// states and the mode the bit of the new value (or every bit of the kind when the new value
// has none of its own).
std::int32_t changedParams(const RigSnapshot& before, const RigSnapshot& after);
