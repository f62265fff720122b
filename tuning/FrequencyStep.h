#pragma once

#include "riglink/Vfo.h"

#include <cstdint>

// The frequency of vfo shifted by a step, both in whole hertz. The sum is not range-checked
// against any band (the server decides what to do with it), but a sum beyond what the rig
// link carries raises FreqOutOfRange naming vfo and that frequency: it is never cut to fit.
std::int32_t steppedFreqHz(Vfo vfo, std::int32_t freqHz, std::int32_t stepHz);
