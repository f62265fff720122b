#pragma once

#include "riglink/IRigX.h"

#include <cstdint>

// The panel's calls on the rig, in the order the panel makes them, for tests that drive the
// rig server directly: a step button (ShiftTxFreq), a click on "SPLIT" or the offset
// (SendSplit with split off requested), a click on a VFO caption. splitInverted is the
// panel's "send inverted" setting, true by default.
namespace PanelCalls {

void shiftTxFreq(IRigX& rig, std::int32_t step, bool splitInverted = true);
void sendSplit(IRigX& rig, std::int32_t requested, bool splitInverted = true);
void splitOffClick(IRigX& rig, bool splitInverted = true);
void vfoClick(IRigX& rig, std::int32_t selectState);

} // namespace PanelCalls
