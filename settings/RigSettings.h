#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

// The program-wide settings record. There is one for the run (main() holds it): loaded from
// the settings file at start, changed only by the settings dialog's "Ok", written back at the
// end. A new record is empty (texts empty, StrLen 0, SplitInverted false) until loaded.
struct TRigSettings {
    QByteArray SetHeader;       // header of the set-power command
    QByteArray GetHeader;       // header of the power query
    QByteArray Terminator;      // end of every command and reply
    std::int32_t StrLen = 0;    // the reply length the rig is expected to send
    bool SplitInverted = false; // send the split command inverted while VFO B receives
    // Watts of the seven power buttons as decimal text, kept exactly as read or typed.
    // Indexed 1 to 7 like the buttons' Tags; element 0 is unused.
    std::array<QByteArray, 8> PwrButtons;
};
