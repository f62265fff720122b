#include "display/DisplayRefreshController.h"

#include "display/PanelColors.h"
#include "display/ReadoutText.h"
#include "display/SplitOffset.h"
#include "display/SplitText.h"
#include "platform/Accessibility.h"
#include "platform/ClickableLabel.h"
#include "platform/ThrottledText.h"
#include "platform/Timer.h"
#include "riglink/FreqOutOfRange.h"
#include "riglink/IOmniRigX.h"
#include "riglink/RigStates.h"

#include <QPalette>

namespace {

using namespace PanelColors;

// Each blink phase of the split field lasts this long.
constexpr int kBlinkIntervalMs = 500;

// The receiving VFO's caption is lime, the other one red; to assistive technology the
// receiving one is checked.
void showReceivingVfo(ClickableLabel* vfoACaption, ClickableLabel* vfoBCaption, bool vfoAReceives)
{
    setTextColor(vfoACaption, vfoAReceives ? Lime : Red);
    setTextColor(vfoBCaption, vfoAReceives ? Red : Lime);
    vfoACaption->setChecked(vfoAReceives);
    vfoBCaption->setChecked(!vfoAReceives);
}

void setUnderline(QWidget* widget, bool underline)
{
    if (widget->font().underline() == underline)
        return;
    QFont font = widget->font();
    font.setUnderline(underline);
    widget->setFont(font);
}

// The names are applied on the widget itself, so they change the name assistive technology reads.
ThrottledText* spokenName(ClickableLabel* label)
{
    return new ThrottledText(
        DisplayRefreshController::kSpokenIntervalMs, [label](const QString& name) { setSpokenName(label, name); },
        label);
}

// Runs a function when the scope ends, also when an exception leaves it.
template <typename F> class AtScopeEnd {
public:
    explicit AtScopeEnd(F f) : m_f(std::move(f)) {}
    ~AtScopeEnd() { m_f(); }
    AtScopeEnd(const AtScopeEnd&) = delete;
    AtScopeEnd& operator=(const AtScopeEnd&) = delete;

private:
    F m_f;
};

} // namespace

DisplayRefreshController::DisplayRefreshController(IOmniRigX& rigServer, const Widgets& widgets,
                                                   std::function<void()> updatePowerButtons)
    : m_rigServer(rigServer), m_widgets(widgets), m_updatePowerButtons(std::move(updatePowerButtons)),
      m_vfoAName(spokenName(widgets.vfoAReadout)), m_vfoBName(spokenName(widgets.vfoBReadout)),
      m_splitName(spokenName(widgets.splitOffset))
{
    setSpokenName(m_widgets.vfoACaption, spokenVfoCaption(Vfo::A));
    setSpokenName(m_widgets.vfoBCaption, spokenVfoCaption(Vfo::B));
    setSpokenName(m_widgets.splitCaption, QStringLiteral("Split"));
    // The first names, before anything has changed: the first change is told at once.
    m_vfoAName->setAtOnce(spokenVfoReadout({Vfo::A, std::nullopt, false, false, false}));
    m_vfoBName->setAtOnce(spokenVfoReadout({Vfo::B, std::nullopt, false, false, false}));
    m_splitName->setAtOnce(spokenSplit(m_split));
}

void DisplayRefreshController::RigStatusChange(int)
{
    // A status change of any rig refreshes the display, which always shows the first rig:
    // once that rig has answered. Before, its values are only the server's placeholders
    // (0 Hz, unknown states, which would read as split on).
    const bool online = m_rigServer.FirstRig()->Status() == RigStatus::Online;
    m_rigReported = m_rigReported || online;
    if (m_rigReported)
        UpdateRigView();
    showRigStatus(online);
}

void DisplayRefreshController::RigParamsChange(int RigNumber, int)
{
    if (RigNumber != 1)
        return;
    // The server reports a change only of what the rig reported.
    m_rigReported = true;
    UpdateRigView();
}

void DisplayRefreshController::UpdateRigView()
{
    // Whatever the steps showed is spoken, also when a step fails part way.
    const AtScopeEnd speak([this] { speakState(); });
    ShowFrequencies();
    ShowActiveVfo();
    ShowSplit();
    if (m_updatePowerButtons)
        m_updatePowerButtons();
}

std::int64_t DisplayRefreshController::readFreqHz(Vfo vfo)
{
    try {
        return vfo == Vfo::B ? m_rigServer.FirstRig()->VfoBFreq() : m_rigServer.FirstRig()->VfoAFreq();
    } catch (const FreqOutOfRange& error) {
        return error.freqHz();
    }
}

void DisplayRefreshController::showReadout(ClickableLabel* readout, Vfo vfo, std::int64_t freqHz)
{
    readout->setCaption(frequencyReadout(freqHz));
    const bool outOfRange = freqHz > MaxLinkFreqHz;
    readout->setToolTip(outOfRange ? QString::fromStdString(FreqOutOfRange::reading(vfo, freqHz).what()) : QString());
}

void DisplayRefreshController::ShowFrequencies()
{
    const std::int64_t vfoAHz = readFreqHz(Vfo::A);
    const std::int64_t vfoBHz = readFreqHz(Vfo::B);

    // Compared in hertz: B is yellow even when the cut readout texts are the same.
    setTextColor(m_widgets.vfoBReadout, vfoAHz == vfoBHz ? Lime : Yellow);
    showReadout(m_widgets.vfoAReadout, Vfo::A, vfoAHz);
    showReadout(m_widgets.vfoBReadout, Vfo::B, vfoBHz);
    m_vfoAHz = vfoAHz;
    m_vfoBHz = vfoBHz;
    showColourCue();
}

void DisplayRefreshController::ShowActiveVfo()
{
    // Every comparison reads the state anew: up to four reads.
    auto vfoState = [this] { return m_rigServer.FirstRig()->VfoState(); };
    if (vfoState() == RigState::VfoAA || vfoState() == RigState::VfoAB)
        m_receiving = Vfo::A;
    else if (vfoState() == RigState::VfoBA || vfoState() == RigState::VfoBB)
        m_receiving = Vfo::B;
    else
        return; // an unknown state leaves both captions as they are
    showReceivingVfo(m_widgets.vfoACaption, m_widgets.vfoBCaption, m_receiving == Vfo::A);
    showColourCue();
}

void DisplayRefreshController::ShowSplit()
{
    if (m_rigServer.FirstRig()->SplitState() == RigState::SplitOff) {
        m_widgets.blinkTimer->setInterval(0);
        m_widgets.blinkPhaseTimer->setInterval(0);
        m_widgets.splitOffset->setCaption(QStringLiteral("OFF"));
        setBackgroundColor(m_widgets.splitOffset, m_widgets.panelBackground->palette().color(QPalette::Window));
        setTextColor(m_widgets.splitOffset, Lime);
        setTextColor(m_widgets.splitCaption, Lime);
        m_split = SplitFacts{SplitFacts::State::Off, Vfo::Unknown, 0};
        m_widgets.splitCaption->setChecked(false);
        return;
    }

    // Transmitting VFO minus receiving VFO; no offset when the rig is not in a split state.
    std::int32_t offsetHz = 0;
    Vfo transmitting = Vfo::Unknown;
    const std::int32_t vfoState = m_rigServer.FirstRig()->VfoState();
    if (vfoState == RigState::VfoAB) {
        transmitting = Vfo::B;
        const std::int64_t vfoBHz = readFreqHz(Vfo::B);
        const std::int64_t vfoAHz = readFreqHz(Vfo::A);
        offsetHz = splitOffsetHz(vfoBHz, vfoAHz);
    } else if (vfoState == RigState::VfoBA) {
        transmitting = Vfo::A;
        const std::int64_t vfoAHz = readFreqHz(Vfo::A);
        const std::int64_t vfoBHz = readFreqHz(Vfo::B);
        offsetHz = splitOffsetHz(vfoAHz, vfoBHz);
    }

    m_widgets.splitOffset->setCaption(splitText(offsetHz));
    setTextColor(m_widgets.splitCaption, Red);
    // Starts the blinking; while it already runs at this interval its rhythm is kept.
    m_widgets.blinkTimer->setInterval(kBlinkIntervalMs);
    m_split = SplitFacts{SplitFacts::State::On, transmitting, offsetHz};
    m_widgets.splitCaption->setChecked(true);
}

void DisplayRefreshController::speakState()
{
    const bool outOfRangeA = m_vfoAHz && *m_vfoAHz > MaxLinkFreqHz;
    const bool outOfRangeB = m_vfoBHz && *m_vfoBHz > MaxLinkFreqHz;
    const bool differs = m_vfoAHz && m_vfoBHz && *m_vfoAHz != *m_vfoBHz;
    m_vfoAName->set(spokenVfoReadout({Vfo::A, m_vfoAHz, m_receiving == Vfo::A, false, outOfRangeA}));
    m_vfoBName->set(spokenVfoReadout({Vfo::B, m_vfoBHz, m_receiving == Vfo::B, differs, outOfRangeB}));
    m_splitName->set(spokenSplit(m_split));
}

void DisplayRefreshController::setColourCue(bool on)
{
    m_colourCue = on;
    showColourCue();
}

void DisplayRefreshController::showColourCue()
{
    // Until the cue is first turned on the fonts stay exactly as laid out.
    if (!m_colourCue && !m_cueShown)
        return;
    m_cueShown = true;
    const bool differs = m_vfoAHz && m_vfoBHz && *m_vfoAHz != *m_vfoBHz;
    setUnderline(m_widgets.vfoACaption, m_colourCue && m_receiving == Vfo::A);
    setUnderline(m_widgets.vfoBCaption, m_colourCue && m_receiving == Vfo::B);
    setUnderline(m_widgets.vfoBReadout, m_colourCue && differs);
}

void DisplayRefreshController::showRigStatus(bool online)
{
    const QString reason = online ? QString() : m_rigServer.FirstRig()->StatusStr();
    for (ClickableLabel* label : {m_widgets.vfoAReadout, m_widgets.vfoBReadout, m_widgets.splitOffset,
                                  m_widgets.vfoBCaption, m_widgets.splitCaption, m_widgets.vfoACaption})
        label->setDimmed(!online);
    m_widgets.panelBackground->setToolTip(reason);
}

void DisplayRefreshController::Timer1Timer()
{
    // First phase: black text on the black window, so the offset disappears.
    m_widgets.blinkPhaseTimer->setInterval(0);
    m_widgets.blinkTimer->setInterval(0);
    setBackgroundColor(m_widgets.splitOffset, Red);
    setTextColor(m_widgets.splitOffset, Black);
    m_widgets.blinkPhaseTimer->setInterval(kBlinkIntervalMs);
}

void DisplayRefreshController::Timer2Timer()
{
    // Second phase: the offset shows in red.
    m_widgets.blinkTimer->setInterval(0);
    m_widgets.blinkPhaseTimer->setInterval(0);
    setBackgroundColor(m_widgets.splitOffset, Black);
    setTextColor(m_widgets.splitOffset, Red);
    m_widgets.blinkTimer->setInterval(kBlinkIntervalMs);
}
