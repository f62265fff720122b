#include "tuning/StepVfo.h"

#include "riglink/RigStates.h"

StepVfo otherVfo(StepVfo vfo)
{
    switch (vfo) {
    case StepVfo::A:
        return StepVfo::B;
    case StepVfo::B:
        return StepVfo::A;
    case StepVfo::None:
        break;
    }
    return StepVfo::None;
}

std::int32_t selectState(StepVfo vfo)
{
    return vfo == StepVfo::B ? RigState::SelectVfoB : RigState::SelectVfoA;
}

StepVfo simplexSourceVfo(std::int32_t firstVfoState)
{
    if (firstVfoState == RigState::VfoAA)
        return StepVfo::A;
    if (firstVfoState == RigState::VfoBB)
        return StepVfo::B;
    return StepVfo::None;
}

StepVfo simplexTargetVfo(std::int32_t firstVfoState, std::int32_t secondVfoState)
{
    if (firstVfoState != secondVfoState)
        return StepVfo::None;
    return otherVfo(simplexSourceVfo(secondVfoState));
}

StepVfo splitTxVfo(std::int32_t vfoState)
{
    if (vfoState == RigState::VfoAB)
        return StepVfo::B;
    if (vfoState == RigState::VfoBA)
        return StepVfo::A;
    return StepVfo::None;
}
