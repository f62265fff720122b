#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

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

    // The error guard's memory: the message each entry point failed with last.
    QHash<QByteArray, QString> lastFailure;

    // Boxes waiting for the event loop, shown one at a time in this order. An entry with an
    // action runs it once every box before it has been closed.
    struct PendingBox {
        QString text;
        bool errorIcon = false;
        std::function<void()> action;
        QString caption; // empty: the application title
    };
    QList<PendingBox> pendingBoxes;
    bool boxesPosted = false; // the event loop has been asked to show them
    bool boxOpen = false;
    // How boxes reach the operator: from the event loop (while it runs or before it starts),
    // at once (after it has ended: nothing would show them later), or on the standard error
    // stream only (the program ends at a signal: no box may hold that up).
    enum class BoxDelivery { EventLoop, AtOnce, StandardError };
    BoxDelivery boxDelivery = BoxDelivery::EventLoop;
};

ProgramState& programState();

// Back to the state at program start: the event loop's clock, no boxes, an empty memory.
void resetProgramState();
