/*
 * Carries IRigX calls for rig 1 over to the RigAccess the server handed in. Reads take a fresh
 * snapshot on every call, and writes and custom commands pass straight through. Once detach() has
 * cleared the pointer, server() raises RigError for every call.
 */
#include "rigserver/server/RigctldRig.h"

#include "riglink/FreqOutOfRange.h"
#include "riglink/RigError.h"
#include "rigserver/server/RigAccess.h"

namespace {

// A frequency IRigX can carry, or the error that names it.
std::int32_t linkFreqHz(Vfo vfo, std::int64_t freqHz)
{
    // The cache holds 64-bit frequencies; a value above MaxLinkFreqHz raises FreqOutOfRange for
    // that VFO instead of being cut down to 32 bits.
    if (freqHz > MaxLinkFreqHz)
        throw FreqOutOfRange::reading(vfo, freqHz);
    return std::int32_t(freqHz);
}

} // namespace

RigAccess& RigctldRig::server() const
{
    if (!m_server)
        throw RigError("The rig-control server has been closed");
    return *m_server;
}

std::int32_t RigctldRig::VfoAFreq()
{
    // Each getter takes its own snapshot, so reading VfoAFreq and then VfoBFreq may see two
    // different rounds.
    return linkFreqHz(Vfo::A, server().snapshot().freqAHz);
}

void RigctldRig::SetVfoAFreq(std::int32_t hz)
{
    server().writeFreq(Vfo::A, hz);
}

std::int32_t RigctldRig::VfoBFreq()
{
    return linkFreqHz(Vfo::B, server().snapshot().freqBHz);
}

void RigctldRig::SetVfoBFreq(std::int32_t hz)
{
    server().writeFreq(Vfo::B, hz);
}

std::int32_t RigctldRig::VfoState()
{
    return server().snapshot().vfoState;
}

void RigctldRig::SetVfoState(std::int32_t state)
{
    server().writeVfoState(state);
}

std::int32_t RigctldRig::SplitState()
{
    return server().snapshot().splitState;
}

void RigctldRig::SetSplitState(std::int32_t state)
{
    server().writeSplitState(state);
}

std::int32_t RigctldRig::RigMode()
{
    return server().snapshot().rigMode;
}

void RigctldRig::SetRigMode(std::int32_t mode)
{
    server().writeRigMode(mode);
}

std::int32_t RigctldRig::Status()
{
    return server().status();
}

QString RigctldRig::StatusStr()
{
    return server().statusText();
}

void RigctldRig::SendRigCommand(const ByteArrayVariant& command, std::int32_t replyLength,
                                const ByteArrayVariant& replyEnd)
{
    server().sendRigCommand(command, replyLength, replyEnd);
}
