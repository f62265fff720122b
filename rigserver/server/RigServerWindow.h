#pragma once

#include <QString>

#include <functional>
#include <memory>

class RigServerSettings;

// The rig server's own settings window, as the server sees it. The window itself is built in
// the UI library (RigServerDialog), so the server needs no widgets; the program hands the
// server a factory for it.
class RigServerWindow {
public:
    virtual ~RigServerWindow() = default;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    virtual bool windowVisible() const = 0;
    // The server's status (statusText()) changed.
    virtual void statusChanged() = 0;
};

using RigServerWindowFactory = std::function<std::unique_ptr<RigServerWindow>(RigServerSettings& server)>;
