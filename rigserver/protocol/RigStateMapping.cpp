#include "rigserver/protocol/RigStateMapping.h"

#include "riglink/RigStates.h"

#include <array>
#include <utility>

namespace RigStateMapping {
namespace {

// Every mode Hamlib 4.5 names, under each name it prints or has printed (4.5 prints the data
// modes of FM and AM as "FM-D" and "AM-D", older versions "PKTFM" and "PKTAM"). The first mode
// of each family reads as the family's bit alone; every other mode as its family's bit (if
// any) with its own number in the low bits, so no two modes share a value and each is written
// back as exactly the mode read. New names go at the end: the values of the others stay.
struct ModeEntry {
    const char* name;
    std::int32_t family;
};
const std::array<ModeEntry, 49> modes = {{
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
    {"FMN", RigParam::ModeFm},
    {"WFM", RigParam::ModeFm},
    {"PKTFMN", RigParam::ModeFm},
    {"AMS", RigParam::ModeAm},
    {"SAM", RigParam::ModeAm},
    {"SAL", RigParam::ModeAm},
    {"SAH", RigParam::ModeAm},
    {"AMN", RigParam::ModeAm},
    {"DSB", RigParam::ModeAm},
    {"PKTAM", RigParam::ModeAm},
    {"ECSSUSB", RigParam::ModeUsb},
    {"ECSSLSB", RigParam::ModeLsb},
    {"ISBUSB", RigParam::ModeUsb},
    {"ISBLSB", RigParam::ModeLsb},
    {"CWN", RigParam::ModeCwUpper},
    {"PSK", RigParam::ModeDataUpper},
    {"PSKR", RigParam::ModeDataLower},
    {"FAX", 0},
    {"P25", 0},
    {"D-STAR", 0},
    {"DPMR", 0},
    {"NXDN-VN", 0},
    {"NXDN-N", 0},
    {"DCR", 0},
    {"C4FM", 0},
    {"DD", 0},
    {"SPEC", 0}, // Hamlib's spectrum mode
    {"IQ", 0},
    {"FM-D", RigParam::ModeFm},
    {"AM-D", RigParam::ModeAm},
    {"USB-D", RigParam::ModeDataUpper},
    {"LSB-D", RigParam::ModeDataLower},
    {"USB-D1", RigParam::ModeDataUpper},
    {"USB-D2", RigParam::ModeDataUpper},
    {"USB-D3", RigParam::ModeDataUpper},
    {"LSB-D1", RigParam::ModeDataLower},
    {"LSB-D2", RigParam::ModeDataLower},
    {"LSB-D3", RigParam::ModeDataLower},
}};
constexpr std::size_t FamilyLeaders = 8;

std::int32_t modeValue(std::size_t index)
{
    const std::int32_t ownNumber = index < FamilyLeaders ? 0 : std::int32_t(index);
    return modes[index].family | ownNumber;
}

} // namespace

Vfo vfoFromName(const QByteArray& name)
{
    const QByteArray n = name.trimmed();
    if (n == "VFOA" || n == "Main" || n == "MainA" || n == "A")
        return Vfo::A;
    if (n == "VFOB" || n == "Sub" || n == "MainB" || n == "B")
        return Vfo::B;
    return Vfo::Unknown;
}

QByteArray vfoName(Vfo vfo)
{
    return vfo == Vfo::B ? QByteArray("VFOB") : QByteArray("VFOA");
}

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
    for (std::size_t i = 0; i < modes.size(); ++i) {
        if (n == modes[i].name)
            return modeValue(i);
    }
    return 0;
}

QByteArray modeName(std::int32_t rigMode)
{
    for (std::size_t i = 0; i < modes.size(); ++i) {
        if (rigMode == modeValue(i))
            return modes[i].name;
    }
    return {};
}

} // namespace RigStateMapping
