/*
 * Adds a step to a VFO frequency, and rejects any sum the rig link cannot carry.
 */
#include "tuning/FrequencyStep.h"

#include "riglink/FreqOutOfRange.h"

#include <limits>

std::int32_t steppedFreqHz(Vfo vfo, std::int32_t freqHz, std::int32_t stepHz)
{
    // The sum is taken in 64 bits, so it cannot wrap before the range check.
    const std::int64_t sum = std::int64_t{freqHz} + std::int64_t{stepHz};
    if (sum > MaxLinkFreqHz || sum < std::numeric_limits<std::int32_t>::min())
        throw FreqOutOfRange::step(vfo, sum);
    return static_cast<std::int32_t>(sum);
}
