#pragma once

#include <cstdint>

// The split offset: the transmitting VFO's frequency minus the receiving VFO's.
// The difference of two 32-bit frequencies may not fit in 32 bits; it is then held at the
// nearest 32-bit value, so an enormous offset still reads as an enormous offset (and never
// wraps round to a small one of the wrong sign).
std::int32_t splitOffsetHz(std::int32_t txFreqHz, std::int32_t rxFreqHz);
