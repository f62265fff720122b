#pragma once

#include "riglink/Vfo.h"
#include "rigserver/protocol/RigSnapshot.h"

#include <cstdint>

// The rig as the server knows it: which VFO receives and which transmits (split is on when
// they differ), both frequencies and the receiving VFO's mode (a RigMode value, 0: unknown).
struct RigReading {
    std::int64_t freqAHz = 0; // as the rig reported it: never cut to fit IRigX's 32 bits
    std::int64_t freqBHz = 0;
    Vfo rx = Vfo::Unknown;
    Vfo tx = Vfo::Unknown;
    std::int32_t rigMode = 0;

    bool splitOn() const { return rx != Vfo::Unknown && tx != Vfo::Unknown && rx != tx; }
    // The values IRigX reads: VfoState 128/256/512/1024 (1 while the receiving VFO is
    // unknown), SplitState 0x8000/0x10000 (1 while unknown).
    RigSnapshot snapshot() const;
    bool operator==(const RigReading&) const = default;
};
