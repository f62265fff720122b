#include "tuning/FrequencyStep.h"

#include <algorithm>
#include <limits>

std::int32_t steppedFreqHz(std::int32_t freqHz, std::int32_t stepHz)
{
    using Limits = std::numeric_limits<std::int32_t>;
    const std::int64_t sum = std::int64_t{freqHz} + std::int64_t{stepHz};
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, Limits::min(), Limits::max()));
}
