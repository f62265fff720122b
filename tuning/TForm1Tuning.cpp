// Split and tuning control: transmit-frequency steps, split off, VFO selection.
// The rig is fetched anew for every read and write, the state is read afresh at every
// click, and nothing here touches the display: the readouts follow the server's events.
#include "app/TForm1.h"

#include "riglink/IRigX.h"
#include "riglink/RigStates.h"
#include "riglink/TOmniRigX.h"
#include "settings/RigSettings.h"
#include "tuning/FrequencyStep.h"
#include "tuning/SplitRequest.h"
#include "tuning/StepVfo.h"

namespace {

std::int32_t readFreqHz(TOmniRigX& server, Vfo vfo)
{
    return vfo == Vfo::A ? server.FirstRig()->VfoAFreq() : server.FirstRig()->VfoBFreq();
}

void writeFreqHz(TOmniRigX& server, Vfo vfo, std::int32_t freqHz)
{
    if (vfo == Vfo::A)
        server.FirstRig()->SetVfoAFreq(freqHz);
    else
        server.FirstRig()->SetVfoBFreq(freqHz);
}

void selectVfo(TOmniRigX& server, Vfo vfo)
{
    server.FirstRig()->SetVfoState(selectState(vfo));
}

} // namespace

// Split on: the transmitting VFO is selected while its frequency is read and written, then
// the receiving VFO is selected again. Split off: the other VFO is set to the receiving
// VFO's frequency plus step, with its mode, and split is requested on.
void TForm1::ShiftTxFreq(std::int32_t step)
{
    TOmniRigX& server = rigServer();
    const std::int32_t mode = server.FirstRig()->RigMode();

    if (server.FirstRig()->SplitState() == RigState::SplitOff) {
        const std::int32_t firstVfoState = server.FirstRig()->VfoState();
        const Vfo source = simplexSourceVfo(firstVfoState);
        const std::int32_t targetHz = steppedFreqHz(source == Vfo::Unknown ? 0 : readFreqHz(server, source), step);
        const std::int32_t secondVfoState = server.FirstRig()->VfoState();
        const Vfo target = simplexTargetVfo(firstVfoState, secondVfoState);
        if (target != Vfo::Unknown) {
            selectVfo(server, target);
            server.FirstRig()->SetRigMode(mode);
            writeFreqHz(server, target, targetHz);
            selectVfo(server, otherVfo(target));
        }
        SendSplit(RigState::SplitOn);
        return;
    }

    const Vfo tx = splitTxVfo(server.FirstRig()->VfoState());
    if (tx == Vfo::Unknown)
        return;
    selectVfo(server, tx);
    writeFreqHz(server, tx, steppedFreqHz(readFreqHz(server, tx), step));
    selectVfo(server, otherVfo(tx));
}

void TForm1::SendSplit(std::int32_t requested)
{
    const bool inverted = RigSettings.SplitInverted;
    const std::int32_t vfoState = inverted ? rigServer().FirstRig()->VfoState() : RigState::VfoUnknown;
    rigServer().FirstRig()->SetSplitState(splitStateToWrite(inverted, vfoState, requested));
}

void TForm1::Button8Click()
{
    ShiftTxFreq(-1000);
}

void TForm1::Button9Click()
{
    ShiftTxFreq(-100);
}

void TForm1::Button10Click()
{
    ShiftTxFreq(100);
}

void TForm1::Button11Click()
{
    ShiftTxFreq(1000);
}

void TForm1::Label1Click()
{
    SendSplit(RigState::SplitOff);
}

void TForm1::Label7Click()
{
    SendSplit(RigState::SplitOff);
}

void TForm1::Label2Click()
{
    rigServer().FirstRig()->SetVfoState(RigState::SelectVfoA);
}

void TForm1::Label3Click()
{
    rigServer().FirstRig()->SetVfoState(RigState::SelectVfoA);
}

void TForm1::Label6Click()
{
    rigServer().FirstRig()->SetVfoState(RigState::SelectVfoB);
}

void TForm1::Label8Click()
{
    rigServer().FirstRig()->SetVfoState(RigState::SelectVfoB);
}
