/*
 * Replays the panel's rig calls on an IRigX. sendSplit can flip the requested split state, and
 * shiftTxFreq either sets up split (copying the mode and the shifted frequency to the other VFO,
 * then turning split on through sendSplit) or, while split is on, steps the other VFO's frequency.
 */
#include "support/PanelCalls.h"

#include "riglink/RigStates.h"

namespace PanelCalls {

void sendSplit(IRigX& rig, std::int32_t requested, bool splitInverted)
{
    if (!splitInverted) {
        rig.SetSplitState(requested);
        return;
    }
    const std::int32_t vfoState = rig.VfoState();
    // With inversion on, in VfoBA or VfoBB a SplitOn request goes out as SplitOff and any other
    // request goes out as SplitOn.
    const bool bReceives = vfoState == RigState::VfoBA || vfoState == RigState::VfoBB;
    if (bReceives)
        rig.SetSplitState(requested == RigState::SplitOn ? RigState::SplitOff : RigState::SplitOn);
    else
        rig.SetSplitState(requested);
}

void splitOffClick(IRigX& rig, bool splitInverted)
{
    sendSplit(rig, RigState::SplitOff, splitInverted);
}

void vfoClick(IRigX& rig, std::int32_t selectState)
{
    rig.SetVfoState(selectState);
}

void shiftTxFreq(IRigX& rig, std::int32_t step, bool splitInverted)
{
    const std::int32_t mode = rig.RigMode();
    if (rig.SplitState() == RigState::SplitOff) {
        const std::int32_t first = rig.VfoState();
        // The frequency is added only in VfoAA or VfoBB. For example, in VfoAA with A at 14074000
        // and a step of 1000 the target is 14075000, and in any other state the target is the step
        // itself.
        std::int32_t target = step;
        if (first == RigState::VfoAA)
            target = rig.VfoAFreq() + step;
        else if (first == RigState::VfoBB)
            target = rig.VfoBFreq() + step;
        const std::int32_t second = rig.VfoState();
        if (second == RigState::VfoAA) {
            // In VfoAA, B is selected, given the mode read at the start and the target frequency,
            // and then A is selected again.
            rig.SetVfoState(RigState::SelectVfoB);
            rig.SetRigMode(mode);
            rig.SetVfoBFreq(target);
            rig.SetVfoState(RigState::SelectVfoA);
        } else if (second == RigState::VfoBB) {
            rig.SetVfoState(RigState::SelectVfoA);
            rig.SetRigMode(mode);
            rig.SetVfoAFreq(target);
            rig.SetVfoState(RigState::SelectVfoB);
        }
        // Goes through sendSplit so that the inverted setting applies here too.
        sendSplit(rig, RigState::SplitOn, splitInverted);
        return;
    }
    const std::int32_t state = rig.VfoState();
    // With split on, only VfoAB and VfoBA move a frequency, and every other state leaves the rig
    // as it was.
    if (state == RigState::VfoAB) {
        rig.SetVfoState(RigState::SelectVfoB);
        rig.SetVfoBFreq(rig.VfoBFreq() + step);
        rig.SetVfoState(RigState::SelectVfoA);
    } else if (state == RigState::VfoBA) {
        rig.SetVfoState(RigState::SelectVfoA);
        rig.SetVfoAFreq(rig.VfoAFreq() + step);
        rig.SetVfoState(RigState::SelectVfoB);
    }
}

} // namespace PanelCalls
