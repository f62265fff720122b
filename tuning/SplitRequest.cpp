/*
 * Chooses the split value to write, inverting the request only when inversion is set and VFO B
 * receives.
 */
#include "tuning/SplitRequest.h"

#include "riglink/RigStates.h"

std::int32_t splitStateToWrite(bool splitInverted, std::int32_t vfoState, std::int32_t requested)
{
    if (!splitInverted)
        return requested;
    const bool vfoBReceives = vfoState == RigState::VfoBA || vfoState == RigState::VfoBB;
    if (!vfoBReceives)
        return requested;
    // Any request other than SplitOn becomes SplitOn.
    return requested == RigState::SplitOn ? RigState::SplitOff : RigState::SplitOn;
}
