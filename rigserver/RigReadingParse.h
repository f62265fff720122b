#pragma once

#include "riglink/Vfo.h"
#include "rigserver/RigCache.h"

#include <cstdint>

struct RigctldReply;

// Reading the rig's values out of rigctld's replies, for the drivers' poll rounds.
namespace RigReadingParse {

// Hz as the cache keeps them: 0 for what is no frequency, the largest value for one too high.
std::int32_t clampFreq(double freqHz);
// The frequency in a get_freq or get_vfo_info reply; false when it holds none.
bool parseFreq(const RigctldReply& reply, std::int32_t& freqHz);
void setFreq(RigReading& reading, Vfo vfo, std::int32_t freqHz);

} // namespace RigReadingParse
