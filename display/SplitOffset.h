#pragma once

#include <cstdint>

// The split offset: the transmitting VFO's frequency minus the receiving VFO's.
// The difference may not fit in 32 bits (a frequency may lie beyond what the rig link
// carries); it is then held at the nearest 32-bit value, so an enormous offset still reads
// as an enormous offset (and never wraps round to a small one of the wrong sign).
std::int32_t splitOffsetHz(std::int64_t txFreqHz, std::int64_t rxFreqHz);
