#pragma once

#include <cstdint>

// The numbers the rig-control server uses for the VFO and split states.
namespace RigState {
// VfoState as read.
inline constexpr std::int32_t VfoAA = 128;  // VFO A alone, no split
inline constexpr std::int32_t VfoAB = 256;  // split: A receives, B transmits
inline constexpr std::int32_t VfoBA = 512;  // split: B receives, A transmits
inline constexpr std::int32_t VfoBB = 1024; // VFO B alone, no split
inline constexpr std::int32_t VfoUnknown = 1;
// VfoState as written.
inline constexpr std::int32_t SelectVfoA = 2048;
inline constexpr std::int32_t SelectVfoB = 4096;
// SplitState: off is read and written; any other value read means on. As written, the
// values name the transmitting VFO: SplitOn (0x8000) transmit on VFO B, SplitOff (0x10000)
// transmit on VFO A; split is on when that differs from the receiving VFO.
inline constexpr std::int32_t SplitOn = 0x8000;
inline constexpr std::int32_t SplitOff = 0x10000;
} // namespace RigState

// The rig's status as IRigX::Status reports it.
namespace RigStatus {
inline constexpr std::int32_t NotConfigured = 0;
inline constexpr std::int32_t Disabled = 1;
inline constexpr std::int32_t PortBusy = 2;
inline constexpr std::int32_t NotResponding = 3;
inline constexpr std::int32_t Online = 4;
} // namespace RigStatus

// Bits of OnParamsChange's Params: which values changed. The mode bits double as the
// RigMode values the server reports for the eight common modes; the server reports every
// other mode as its family's bit with a number of its own in the low bits, so each value
// names one mode. A RigMode value read is taken back as exactly that mode.
namespace RigParam {
inline constexpr std::int32_t FreqA = 0x00000004;
inline constexpr std::int32_t FreqB = 0x00000008;
inline constexpr std::int32_t VfoState = 0x00000080 | 0x00000100 | 0x00000200 | 0x00000400;
inline constexpr std::int32_t Split = 0x00008000 | 0x00010000;
inline constexpr std::int32_t ModeCwUpper = 0x00800000;
inline constexpr std::int32_t ModeCwLower = 0x01000000;
inline constexpr std::int32_t ModeUsb = 0x02000000;
inline constexpr std::int32_t ModeLsb = 0x04000000;
inline constexpr std::int32_t ModeDataUpper = 0x08000000;
inline constexpr std::int32_t ModeDataLower = 0x10000000;
inline constexpr std::int32_t ModeAm = 0x20000000;
inline constexpr std::int32_t ModeFm = 0x40000000;
inline constexpr std::int32_t Mode =
    ModeCwUpper | ModeCwLower | ModeUsb | ModeLsb | ModeDataUpper | ModeDataLower | ModeAm | ModeFm;
} // namespace RigParam
