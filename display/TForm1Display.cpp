// The display refresh: readouts, VFO and split indicators, blink ticks.
#include "app/TForm1.h"

#include "app/ClickableLabel.h"
#include "app/PanelColors.h"
#include "display/ReadoutText.h"
#include "display/SplitOffset.h"
#include "display/SplitText.h"
#include "platform/Timer.h"
#include "riglink/IRigX.h"
#include "riglink/RigStates.h"
#include "riglink/TOmniRigX.h"

#include <QColor>
#include <QPalette>

namespace {

using namespace PanelColors;

// Each blink phase of the split field lasts this long.
constexpr int kBlinkIntervalMs = 500;

// The receiving VFO's caption is lime, the other one red.
void showReceivingVfo(QWidget* vfoACaption, QWidget* vfoBCaption, bool vfoAReceives)
{
    setTextColor(vfoACaption, vfoAReceives ? Lime : Red);
    setTextColor(vfoBCaption, vfoAReceives ? Red : Lime);
}

} // namespace

void TForm1::RigStatusChange(int)
{
    // A status change of any rig refreshes the display, which always shows the first rig.
    UpdateRigView();
}

void TForm1::RigParamsChange(int RigNumber, int)
{
    if (RigNumber == 1)
        UpdateRigView();
}

void TForm1::UpdateRigView()
{
    ShowFrequencies();
    ShowActiveVfo();
    ShowSplit();
    UpdatePwrButtons();
}

void TForm1::ShowFrequencies()
{
    const std::int32_t vfoAHz = rigServer().FirstRig()->VfoAFreq();
    const std::int32_t vfoBHz = rigServer().FirstRig()->VfoBFreq();

    // Compared in hertz: B is yellow even when the cut readout texts are the same.
    setTextColor(Label6, vfoAHz == vfoBHz ? Lime : Yellow);
    Label2->setText(readoutText(vfoAHz));
    Label6->setText(readoutText(vfoBHz));
}

void TForm1::ShowActiveVfo()
{
    // Every comparison reads the state anew: up to four reads.
    auto vfoState = [this] { return rigServer().FirstRig()->VfoState(); };
    if (vfoState() == RigState::VfoAA || vfoState() == RigState::VfoAB)
        showReceivingVfo(Label3, Label8, true);
    else if (vfoState() == RigState::VfoBA || vfoState() == RigState::VfoBB)
        showReceivingVfo(Label3, Label8, false);
    // An unknown state leaves both captions as they are.
}

void TForm1::ShowSplit()
{
    if (rigServer().FirstRig()->SplitState() == RigState::SplitOff) {
        Timer1->setInterval(0);
        Timer2->setInterval(0);
        Label7->setText(QStringLiteral("OFF"));
        setBackgroundColor(Label7, clientArea()->palette().color(QPalette::Window));
        setTextColor(Label7, Lime);
        setTextColor(Label1, Lime);
        return;
    }

    // Transmitting VFO minus receiving VFO; no offset when the rig is not in a split state.
    std::int32_t offsetHz = 0;
    const std::int32_t vfoState = rigServer().FirstRig()->VfoState();
    if (vfoState == RigState::VfoAB) {
        const std::int32_t vfoBHz = rigServer().FirstRig()->VfoBFreq();
        const std::int32_t vfoAHz = rigServer().FirstRig()->VfoAFreq();
        offsetHz = splitOffsetHz(vfoBHz, vfoAHz);
    } else if (vfoState == RigState::VfoBA) {
        const std::int32_t vfoAHz = rigServer().FirstRig()->VfoAFreq();
        const std::int32_t vfoBHz = rigServer().FirstRig()->VfoBFreq();
        offsetHz = splitOffsetHz(vfoAHz, vfoBHz);
    }

    Label7->setText(splitText(offsetHz));
    setTextColor(Label1, Red);
    // Starts the blinking; while it already runs at this interval its rhythm is kept.
    Timer1->setInterval(kBlinkIntervalMs);
}

void TForm1::Timer1Timer()
{
    // First phase: black text on the black window, so the offset disappears.
    Timer2->setInterval(0);
    Timer1->setInterval(0);
    setBackgroundColor(Label7, Red);
    setTextColor(Label7, Black);
    Timer2->setInterval(kBlinkIntervalMs);
}

void TForm1::Timer2Timer()
{
    // Second phase: the offset shows in red.
    Timer1->setInterval(0);
    Timer2->setInterval(0);
    setBackgroundColor(Label7, Black);
    setTextColor(Label7, Red);
    Timer1->setInterval(kBlinkIntervalMs);
}
