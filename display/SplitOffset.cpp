/*
 * Subtracts in 64 bits, then clamps into 32 bits: a 3,000,000,000 Hz difference becomes
 * 2,147,483,647.
 */
#include "display/SplitOffset.h"

#include <algorithm>
#include <limits>

std::int32_t splitOffsetHz(std::int64_t txFreqHz, std::int64_t rxFreqHz)
{
    const std::int64_t offsetHz = txFreqHz - rxFreqHz;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(offsetHz, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
