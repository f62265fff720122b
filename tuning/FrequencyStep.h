#pragma once

#include <cstdint>

// A frequency shifted by a step, both in whole hertz. The sum is not range-checked against
// any band (the server decides what to do with it), but it never overflows: a sum beyond
// the 32-bit range saturates at its nearest end rather than wrapping to a frequency of the
// opposite sign.
std::int32_t steppedFreqHz(std::int32_t freqHz, std::int32_t stepHz);
