#pragma once

#include <QString>

#include <functional>
#include <memory>

struct RigServerConfig;

// What the settings window may ask of the server: its settings, to apply new ones, its status
// in words, and to hear that the window was shown or hidden.
class RigServerSettings {
public:
    virtual const RigServerConfig& config() const = 0;
    // Applies new settings at once (see RigctldServer::applyConfig); returns why the settings
    // file could not be written, or an empty text.
    virtual QString applyConfig(const RigServerConfig& config) = 0;
    virtual QString statusText() const = 0;
    virtual void windowVisibilityChanged() = 0;

protected:
    ~RigServerSettings() = default;
};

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
