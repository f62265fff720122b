#pragma once

// How the simulated rig misbehaves, for fault tests.
struct FaultMode {
    bool silent = false;  // answer nothing at all
    int slowMs = 0;       // delay every answer by this much
    bool garbage = false; // answer every command with noise instead of its reply
};
