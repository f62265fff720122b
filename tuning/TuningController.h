#pragma once

#include "riglink/Vfo.h"

#include <cstdint>

class IOmniRigX;
struct TRigSettings;

// Split and tuning control: the four step buttons shift the transmit frequency (setting up
// split with the other VFO when it is off), a click on a VFO's caption or readout selects
// that VFO, a click on "SPLIT" or on the offset turns split off.
//
// The rig is fetched anew for every read and write and its state is read afresh at every
// click; nothing here touches the display, which follows the server's events. A failing
// call raises RigError and the calls after it are not made.
class TuningController {
public:
    TuningController(IOmniRigX& rigServer, const TRigSettings& rigSettings);

    // Shifts the transmit frequency by step hertz, turning split on first when it is off.
    void ShiftTxFreq(std::int32_t step);
    // Writes the split state through the inversion rule for VFO B.
    void SendSplit(std::int32_t requested);

    void Button8Click();  // -1 kHz
    void Button9Click();  // -100 Hz
    void Button10Click(); // +100 Hz
    void Button11Click(); // +1 kHz
    void Label1Click();   // "SPLIT": split off
    void Label7Click();   // the offset: split off
    void Label2Click();   // VFO A readout: select A
    void Label3Click();   // "VFO-A": select A
    void Label6Click();   // VFO B readout: select B
    void Label8Click();   // "VFO-B": select B

private:
    std::int32_t readFreqHz(Vfo vfo);
    void writeFreqHz(Vfo vfo, std::int32_t freqHz);
    void selectVfo(Vfo vfo);

    IOmniRigX& m_rigServer;
    const TRigSettings& m_rigSettings;
};
