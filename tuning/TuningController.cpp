#include "tuning/TuningController.h"

#include "riglink/FreqOutOfRange.h"
#include "riglink/IOmniRigX.h"
#include "riglink/RigStates.h"
#include "settings/RigSettings.h"
#include "tuning/FrequencyStep.h"
#include "tuning/SplitRequest.h"
#include "tuning/StepVfo.h"

TuningController::TuningController(IOmniRigX& rigServer, const TRigSettings& rigSettings)
    : m_rigServer(rigServer), m_rigSettings(rigSettings)
{
}

std::int32_t TuningController::readFreqHz(Vfo vfo)
{
    return vfo == Vfo::A ? m_rigServer.FirstRig()->VfoAFreq() : m_rigServer.FirstRig()->VfoBFreq();
}

void TuningController::writeFreqHz(Vfo vfo, std::int32_t freqHz)
{
    if (vfo == Vfo::A)
        m_rigServer.FirstRig()->SetVfoAFreq(freqHz);
    else
        m_rigServer.FirstRig()->SetVfoBFreq(freqHz);
}

void TuningController::selectVfo(Vfo vfo)
{
    m_rigServer.FirstRig()->SetVfoState(selectState(vfo));
}

// Split on: the transmitting VFO is selected while its frequency is read and written, then
// the receiving VFO is selected again. Split off: the other VFO is set to the receiving
// VFO's frequency plus step, with its mode, and split is requested on.
void TuningController::ShiftTxFreq(std::int32_t step)
{
    const std::int32_t mode = m_rigServer.FirstRig()->RigMode();

    if (m_rigServer.FirstRig()->SplitState() == RigState::SplitOff) {
        const std::int32_t firstVfoState = m_rigServer.FirstRig()->VfoState();
        const Vfo source = simplexSourceVfo(firstVfoState);
        // Neither VFO alone: the target is never written, whatever it is.
        const std::int32_t targetHz =
            source == Vfo::Unknown ? step : steppedFreqHz(otherVfo(source), readFreqHz(source), step);
        const std::int32_t secondVfoState = m_rigServer.FirstRig()->VfoState();
        const Vfo target = simplexTargetVfo(firstVfoState, secondVfoState);
        if (target != Vfo::Unknown) {
            selectVfo(target);
            m_rigServer.FirstRig()->SetRigMode(mode);
            writeFreqHz(target, targetHz);
            selectVfo(otherVfo(target));
        }
        SendSplit(RigState::SplitOn);
        return;
    }

    const Vfo tx = splitTxVfo(m_rigServer.FirstRig()->VfoState());
    if (tx == Vfo::Unknown)
        return;
    selectVfo(tx);
    std::int32_t targetHz = 0;
    try {
        targetHz = steppedFreqHz(tx, readFreqHz(tx), step);
    } catch (const FreqOutOfRange&) {
        // Nothing is written: the receiving VFO is selected again before the error is shown.
        selectVfo(otherVfo(tx));
        throw;
    }
    writeFreqHz(tx, targetHz);
    selectVfo(otherVfo(tx));
}

void TuningController::SendSplit(std::int32_t requested)
{
    const bool inverted = m_rigSettings.SplitInverted;
    const std::int32_t vfoState = inverted ? m_rigServer.FirstRig()->VfoState() : RigState::VfoUnknown;
    m_rigServer.FirstRig()->SetSplitState(splitStateToWrite(inverted, vfoState, requested));
}

void TuningController::Button8Click()
{
    ShiftTxFreq(-1000);
}

void TuningController::Button9Click()
{
    ShiftTxFreq(-100);
}

void TuningController::Button10Click()
{
    ShiftTxFreq(100);
}

void TuningController::Button11Click()
{
    ShiftTxFreq(1000);
}

void TuningController::Label1Click()
{
    SendSplit(RigState::SplitOff);
}

void TuningController::Label7Click()
{
    SendSplit(RigState::SplitOff);
}

void TuningController::Label2Click()
{
    m_rigServer.FirstRig()->SetVfoState(RigState::SelectVfoA);
}

void TuningController::Label3Click()
{
    m_rigServer.FirstRig()->SetVfoState(RigState::SelectVfoA);
}

void TuningController::Label6Click()
{
    m_rigServer.FirstRig()->SetVfoState(RigState::SelectVfoB);
}

void TuningController::Label8Click()
{
    m_rigServer.FirstRig()->SetVfoState(RigState::SelectVfoB);
}
