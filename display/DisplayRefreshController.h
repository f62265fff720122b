#pragma once

#include "display/SpokenText.h"
#include "riglink/Vfo.h"

#include <cstdint>
#include <functional>
#include <optional>

class ClickableLabel;
class IOmniRigX;
class QWidget;
class ThrottledText;
class Timer;

// The display refresh. On the rig-control server's status and parameter events it reads the
// first rig afresh and redraws the two frequency readouts, the VFO captions and the split
// field, then has the power buttons' captions follow (the refresh's last step). While split
// is on, two timers make the offset blink.
//
// Nothing else redraws these controls: the rig commands of the other controllers show on
// the display only when the server reports them. Every read raises RigError when the server
// fails it; the refresh ends there and what it had not yet written stays as it was. A
// frequency beyond what the rig link carries is no failure: its readout says "OVERRANGE"
// and names the frequency on hover.
//
// Nothing is drawn that the rig did not report: until the first rig has been online (or has
// reported a change), status events leave the first display as it is, dimmed, with the
// server's reason on hover.
class DisplayRefreshController {
public:
    struct Widgets {
        ClickableLabel* vfoAReadout = nullptr;  // Label2
        ClickableLabel* vfoBReadout = nullptr;  // Label6
        ClickableLabel* splitOffset = nullptr;  // Label7: "OFF", the offset or "Cross Band!"
        ClickableLabel* vfoBCaption = nullptr;  // Label8
        ClickableLabel* splitCaption = nullptr; // Label1
        ClickableLabel* vfoACaption = nullptr;  // Label3
        QWidget* panelBackground = nullptr;     // the black area the labels stand on
        Timer* blinkTimer = nullptr;            // Timer1: its tick hides the offset
        Timer* blinkPhaseTimer = nullptr;       // Timer2: its tick shows it in red
    };

    DisplayRefreshController(IOmniRigX& rigServer, const Widgets& widgets, std::function<void()> updatePowerButtons);

    // Server events: a status change of any rig, a parameter change of rig 1. A status change
    // refreshes the display once the rig has reported its values, then shows whether the
    // first rig is online.
    void RigStatusChange(int RigNumber);
    void RigParamsChange(int RigNumber, int Params);

    // Readouts, VFO captions, split field, then the power buttons' captions.
    void UpdateRigView();
    void ShowFrequencies();
    void ShowActiveVfo();
    void ShowSplit();

    // The blink ticks: each hands over to the other timer.
    void Timer1Timer();
    void Timer2Timer();

    // The colour-blind cue: an underline beside the colour (off at start).
    void setColourCue(bool on);
    bool colourCue() const { return m_colourCue; }

    // How often at most the names that follow the frequencies change.
    static constexpr int kSpokenIntervalMs = 1000;

private:
    // While the rig is offline the readouts and captions are drawn dimmed, keeping the last
    // values, and the panel's tooltip gives the server's reason; online, they are drawn in
    // their colours and the panel has no tooltip.
    void showRigStatus(bool online);
    // The frequency the rig reports, also beyond what the link carries.
    std::int64_t readFreqHz(Vfo vfo);
    // The readout's caption and, beyond what the link carries, the frequency on hover.
    void showReadout(ClickableLabel* readout, Vfo vfo, std::int64_t freqHz);

    // The readouts' and the split field's names from what the display shows now.
    void speakState();
    void showColourCue();

    IOmniRigX& m_rigServer;
    Widgets m_widgets;
    std::function<void()> m_updatePowerButtons;
    bool m_rigReported = false;

    // What the display shows, as it is spoken.
    std::optional<std::int64_t> m_vfoAHz;
    std::optional<std::int64_t> m_vfoBHz;
    Vfo m_receiving = Vfo::Unknown;
    SplitFacts m_split;
    ThrottledText* m_vfoAName = nullptr;
    ThrottledText* m_vfoBName = nullptr;
    ThrottledText* m_splitName = nullptr;
    bool m_colourCue = false;
    bool m_cueShown = false; // the fonts carry a cue's underline (or had one)
};
