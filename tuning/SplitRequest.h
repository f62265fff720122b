#pragma once

#include <cstdint>

// The split inversion rule. Some rigs take the split command the other way round while
// VFO B is the receiving VFO; with splitInverted set, the request is then written inverted.
//
// Returns the value to write to SplitState for requested (RigState::SplitOn or SplitOff).
// vfoState is the VfoState read from the rig; it is consulted only when splitInverted is
// set (the caller reads it only then).
std::int32_t splitStateToWrite(bool splitInverted, std::int32_t vfoState, std::int32_t requested);
