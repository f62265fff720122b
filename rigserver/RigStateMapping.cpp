/*
 * Translates between rigctld's VFO and mode names and the RigState and RigParam numbers, in both
 * directions.
 */
#include "rigserver/RigStateMapping.h"

#include "riglink/RigStates.h"

#include <array>
#include <utility>

namespace RigStateMapping {
namespace {

// The first name of each mode is the one written back.
const std::array<std::pair<const char*, std::int32_t>, 11> modeNames = {{
    {"USB", RigParam::ModeUsb},
    {"LSB", RigParam::ModeLsb},
    {"CW", RigParam::ModeCwUpper},
    {"CWR", RigParam::ModeCwLower},
    {"PKTUSB", RigParam::ModeDataUpper},
    {"PKTLSB", RigParam::ModeDataLower},
    {"AM", RigParam::ModeAm},
    {"FM", RigParam::ModeFm},
    {"RTTYR", RigParam::ModeDataUpper},
    {"RTTY", RigParam::ModeDataLower},
    {"PKTFM", RigParam::ModeFm},
}};

} // namespace

Vfo vfoFromName(const QByteArray& name)
{
    const QByteArray n = name.trimmed();
    // Accepts rigctld's VFO spellings and the main/sub forms; any other text is Unknown.
    if (n == "VFOA" || n == "Main" || n == "MainA" || n == "A")
        return Vfo::A;
    if (n == "VFOB" || n == "Sub" || n == "MainB" || n == "B")
        return Vfo::B;
    return Vfo::Unknown;
}

QByteArray vfoName(Vfo vfo)
{
    // Unknown is written as VFOA.
    return vfo == Vfo::B ? QByteArray("VFOB") : QByteArray("VFOA");
}

// Example: current A with split on gives VfoAB, and B without split gives VfoBB.
std::int32_t vfoState(Vfo current, bool splitOn)
{
    switch (current) {
    case Vfo::A:
        return splitOn ? RigState::VfoAB : RigState::VfoAA;
    case Vfo::B:
        return splitOn ? RigState::VfoBA : RigState::VfoBB;
    case Vfo::Unknown:
        break;
    }
    return RigState::VfoUnknown;
}

std::int32_t rigModeFromName(const QByteArray& name)
{
    const QByteArray n = name.trimmed();
    for (const auto& [text, mode] : modeNames) {
        if (n == text)
            return mode;
    }
    // 0 stands for a name not in the table; writeMode treats it as nothing to copy.
    return 0;
}

QByteArray modeName(std::int32_t rigMode)
{
    // The first match wins, so ModeDataUpper writes "PKTUSB", not "RTTYR", and ModeFm writes "FM".
    // An unknown number gives an empty name.
    for (const auto& [text, mode] : modeNames) {
        if (rigMode == mode)
            return text;
    }
    return {};
}

} // namespace RigStateMapping
