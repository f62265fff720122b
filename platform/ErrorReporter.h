#pragma once

#include <QString>

#include <functional>

// How the program shows messages to the operator. Production shows QMessageBox dialogs;
// tests install a recorder, so no test ever waits on a modal box.
class MessageBoxes {
public:
    enum class Icon { None, Error };
    virtual ~MessageBoxes() = default;
    // A modal box with the given caption, text and icon and a single "OK" button; returns
    // once it is closed. The text is shown as it is: markup in it is never interpreted.
    virtual void show(const QString& caption, const QString& text, Icon icon) = 0;
    // Closes the box show() has open, if any: the program is ending.
    virtual void closeOpenBox() {}

    // programState().boxes, or boxes that show nothing when none are installed.
    static MessageBoxes& current();
};

// The text of an error box: the message, with "." appended when its last character sorts
// after ".".
QString errorBoxText(const QString& message);

// Who runs an entry point.
enum class Trigger {
    Operator, // a click, a menu choice, the settings dialog, the window's creation and end
    Schedule, // a timer tick or a rig-server event: they come again by themselves
};

// Every entry point of the program runs through runGuarded, so no exception crosses the event
// loop. A failure is shown in an error box (application title, error icon, one "OK") and the
// program goes on.
//
// Boxes are shown by the event loop after the failed entry point has returned, never inside
// it: a handler that runs inside a socket read must not hold the rig link up while the
// operator reads the box. One box is open at a time; the next waits until it is closed.
// Every box's text is also written to the standard error stream.
//
// - An operator's action that fails shows its box every time.
// - A timer tick or a rig event that fails shows a box, unless a box is already open or
//   waiting (then it is only written to the stream). The same failure of the same entry
//   point again is neither shown nor written, until the entry point succeeds or fails
//   differently.
// Returns true when the action ran to its end.
bool runGuarded(const char* entryPoint, Trigger trigger, const std::function<void()>& action);

// A failure found outside any handler (the rig's answer to a command, long after the call that
// sent it), reported as if the entry point had failed with this message: the same rules as
// runGuarded's for showing and writing it.
void reportFailure(const char* entryPoint, Trigger trigger, const QString& message);
// The entry point succeeded: its next failure is shown again, even the same one.
void reportSuccess(const char* entryPoint);

// An error box for a message, shown like an operator's failure; caption: the window's title
// when it comes from a window of its own (empty: the application title).
void showErrorBox(const QString& message, const QString& caption = QString());
// A plain box: the application title as caption, no icon, one "OK".
void showPlainMessage(const QString& text);
// Runs action once every box asked for so far has been closed (at once when none waits).
void afterBoxes(std::function<void()> action);

// Shows the boxes that wait, one after another; the event loop calls it.
void showPendingBoxes();
// The event loop has ended: a box is shown at once from now on (nothing would show it
// later), and those still waiting are shown now.
void showBoxesAtOnce();
// The program ends at a signal (a logout, Ctrl+C), which no box may hold up: the open box is
// closed, and every box that waits or is still to come goes to the standard error stream.
void sendBoxesToStandardError();
