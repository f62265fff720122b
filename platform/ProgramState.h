#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

class Clock;
class MessageBoxes;

// What lives for the whole run and is shared by all parts of the program, in one place.
// main() fills it in; everything else reads it through programState().
//
// The test seams, all together:
// - clock: a VirtualClock (tests/support) makes every Timer run in virtual time;
// - boxes: a RecordingBoxes (tests/fakes) records message boxes instead of showing them;
// - the main window's constructor takes the settings record, the rig server factory and
//   the settings file's path (a fake server and a temporary file in tests).
// A test that installs a stand-in calls resetProgramState() when it is done.
struct ProgramState {
    Clock* clock = nullptr;        // the clock new timers use; null: the event loop's clock
    MessageBoxes* boxes = nullptr; // how boxes are shown; null: they are not shown

    // The error guard's memory: the message each entry point failed with last, and whether
    // an error box is open.
    QHash<QByteArray, QString> lastFailure;
    bool boxOpen = false;
};

ProgramState& programState();

// Back to the state at program start: the event loop's clock, no boxes, an empty memory.
void resetProgramState();
