#pragma once

#include "riglink/Vfo.h"

#include <cstdint>

// Which VFO a transmit-frequency step reads or writes, decided from the VfoState values
// read from the rig. Vfo::Unknown: none.

// The VfoState value that selects vfo (RigState::SelectVfoA or SelectVfoB); vfo is not Unknown.
std::int32_t selectState(Vfo vfo);

// Split off: the VFO whose frequency the step starts from, from the first VfoState read:
// A when A is alone, B when B is alone, Unknown otherwise.
Vfo simplexSourceVfo(std::int32_t firstVfoState);

// Split off: the VFO that is to become the transmit VFO, from both VfoState reads.
// Only when both reads agree on one VFO alone is the other VFO written; when they differ
// the rig changed between them, and the frequency computed from the first read's VFO
// could land on the wrong VFO, so nothing is written (Unknown).
Vfo simplexTargetVfo(std::int32_t firstVfoState, std::int32_t secondVfoState);

// Split on: the transmitting VFO (B when A receives, A when B receives), Unknown otherwise.
Vfo splitTxVfo(std::int32_t vfoState);
