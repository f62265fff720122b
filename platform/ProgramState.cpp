/*
 * Keeps one function-local ProgramState for the run, and resetting assigns it a fresh default
 * value.
 */
#include "platform/ProgramState.h"

ProgramState& programState()
{
    static ProgramState state;
    return state;
}

void resetProgramState()
{
    programState() = ProgramState{};
}
