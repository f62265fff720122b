/*
 * Maps the VfoState values read from the rig to the VFO a transmit step reads or writes, with
 * Unknown meaning none.
 */
#include "tuning/StepVfo.h"

#include "riglink/RigStates.h"

std::int32_t selectState(Vfo vfo)
{
    return vfo == Vfo::B ? RigState::SelectVfoB : RigState::SelectVfoA;
}

Vfo simplexSourceVfo(std::int32_t firstVfoState)
{
    if (firstVfoState == RigState::VfoAA)
        return Vfo::A;
    if (firstVfoState == RigState::VfoBB)
        return Vfo::B;
    return Vfo::Unknown;
}

Vfo simplexTargetVfo(std::int32_t firstVfoState, std::int32_t secondVfoState)
{
    if (firstVfoState != secondVfoState)
        return Vfo::Unknown;
    // The second read is passed on, but it equals the first here, so either read gives the same
    // result.
    return otherVfo(simplexSourceVfo(secondVfoState));
}

Vfo splitTxVfo(std::int32_t vfoState)
{
    if (vfoState == RigState::VfoAB)
        return Vfo::B;
    if (vfoState == RigState::VfoBA)
        return Vfo::A;
    return Vfo::Unknown;
}
