/*
 * Works out which RigParam bits changed between two polls' snapshots, so that only what moved is
 * reported.
 */
#include "rigserver/protocol/RigSnapshot.h"

namespace {

std::int32_t valueBit(std::int32_t value, std::int32_t kindMask)
{
    // Keeps the new value's own bits of that kind; a new value with none of them reports the whole
    // mask.
    return (value & kindMask) != 0 ? (value & kindMask) : kindMask;
}

} // namespace

std::int32_t changedParams(const RigSnapshot& before, const RigSnapshot& after)
{
    std::int32_t params = 0;
    if (before.freqAHz != after.freqAHz)
        params |= RigParam::FreqA;
    if (before.freqBHz != after.freqBHz)
        params |= RigParam::FreqB;
    if (before.vfoState != after.vfoState)
        params |= valueBit(after.vfoState, RigParam::VfoState);
    if (before.splitState != after.splitState)
        params |= valueBit(after.splitState, RigParam::Split);
    if (before.rigMode != after.rigMode)
        params |= valueBit(after.rigMode, RigParam::Mode);
    return params;
}
