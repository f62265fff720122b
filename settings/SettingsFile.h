#pragma once

#include "settings/RigSettings.h"

#include <QString>

// The settings file "RedIzerozi.ini": which keys it holds, in which order they are read and
// written, and how their texts become the settings record and the window's placement.

// The main window's own stored values.
struct WindowPlacement {
    int left = 958;
    int top = 220;
    bool onTop = false;
    // The colour-blind cue ([Display] ColourCue). Off by default, and then not written to a
    // file that does not hold it yet, so a first run writes the 15 keys it always wrote.
    bool colourCue = false;
};

// Reads the settings in their fixed order into settings and placement. A power value that
// is no integer raises ConversionError and stops there: what was read stays, the rest
// (placement included) is left as it was.
void loadSettings(const QString& path, TRigSettings& settings, WindowPlacement& placement);

// Writes all 15 keys in their fixed order (and the colour-blind cue once it is on or in the file), making the file's
// folder when it is missing; raises FileWriteError "Unable to write to <path>" and then leaves the old file as it was.
void saveSettings(const QString& path, const TRigSettings& settings, const WindowPlacement& placement);
