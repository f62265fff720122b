#pragma once

#include <QString>

#include <functional>
#include <memory>

// How the program shows messages to the operator. Production shows QMessageBox dialogs;
// tests install a recorder, so no test ever waits on a modal box.
class MessageBoxes {
public:
    enum class Icon { None, Error };
    virtual ~MessageBoxes() = default;
    // A modal box with the given caption, text and icon and a single "OK" button.
    virtual void show(const QString& caption, const QString& text, Icon icon) = 0;

    // programState().boxes, or boxes that show nothing when none are installed.
    static MessageBoxes& current();
};

// The text of an error box: the message, with "." appended when its last character sorts
// after ".".
QString errorBoxText(const QString& message);

// A plain box: the application title as caption, no icon, one "OK".
void showPlainMessage(const QString& text);

// Every entry point of the program (click, menu choice, timer tick, window creation, server
// event) runs through runGuarded, so no exception crosses the event loop. A failure is shown
// in an error box (application title, error icon, one "OK") and the program goes on.
//
// So that a failure that repeats on every tick (a rig link that is down) does not pile up
// boxes:
// - an entry point whose previous run failed with the same message shows no new box; the
//   next run that succeeds, or fails differently, ends that silence;
// - while one error box is open, no second one is opened; the failure is written to the
//   standard error stream instead.
// Returns true when the action ran to its end.
bool runGuarded(const char* entryPoint, const std::function<void()>& action);

// Shows an error box for a message now (subject to the one-box-at-a-time rule).
void showErrorBox(const QString& message);
