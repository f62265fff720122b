#pragma once

#include "riglink/Vfo.h"
#include "rigserver/protocol/RigCache.h"

#include <cstdint>

struct RigctldReply;

// Reading the rig's values out of rigctld's replies, for the drivers' poll rounds.
namespace RigReadingParse {

// The frequency in a get_freq or get_vfo_info reply, in whole hertz as the cache keeps them
// (never cut to 32 bits); false when it holds none.
bool parseFreq(const RigctldReply& reply, std::int64_t& freqHz);
void setFreq(RigReading& reading, Vfo vfo, std::int64_t freqHz);

} // namespace RigReadingParse
