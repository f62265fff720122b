#pragma once

#include <cstdint>

// Which VFO a transmit-frequency step reads or writes, decided from the VfoState values
// read from the rig.
enum class StepVfo { None, A, B };

// The other VFO (None stays None).
StepVfo otherVfo(StepVfo vfo);

// The VfoState value that selects vfo (RigState::SelectVfoA or SelectVfoB); vfo is not None.
std::int32_t selectState(StepVfo vfo);

// Split off: the VFO whose frequency the step starts from, from the first VfoState read:
// A when A is alone, B when B is alone, None otherwise.
StepVfo simplexSourceVfo(std::int32_t firstVfoState);

// Split off: the VFO that is to become the transmit VFO, from both VfoState reads.
// Only when both reads agree on one VFO alone is the other VFO written; when they differ
// the rig changed between them, and the frequency computed from the first read's VFO
// could land on the wrong VFO, so nothing is written (None).
StepVfo simplexTargetVfo(std::int32_t firstVfoState, std::int32_t secondVfoState);

// Split on: the transmitting VFO (B when A receives, A when B receives), None otherwise.
StepVfo splitTxVfo(std::int32_t vfoState);
