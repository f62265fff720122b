#pragma once

#include <QString>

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
    // Whether the rig takes the panel's power commands as written (its own power command has
    // their shape), so they are best not handled through Hamlib's RF power level.
    virtual bool takesPowerCommandsAsWritten(int hamlibModel) const = 0;

protected:
    ~RigServerSettings() = default;
};
