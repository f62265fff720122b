#pragma once

#include "riglink/Vfo.h"

#include <QByteArray>

#include <cstdint>

// Translations between rigctld's names and the rig-control server's state numbers.
namespace RigStateMapping {

// rigctld's VFO names: "VFOA"/"VFOB", and "Main"/"Sub" as Hamlib's dummy rig says them.
Vfo vfoFromName(const QByteArray& name);
QByteArray vfoName(Vfo vfo);

// VfoState as read: split off + A = 128, split on + A = 256, split on + B = 512,
// split off + B = 1024, anything else 1.
std::int32_t vfoState(Vfo current, bool splitOn);

// Hamlib mode names ("USB", "CWR", "RTTYR") to RigMode values and back, one value per mode:
// a mode read is written back as exactly that mode. USB, LSB, CW, CWR, PKTUSB, PKTLSB, AM and
// FM read as their RigParam mode bit; the other modes as the bit of their family (RTTYR with
// the upper data modes) plus a number of their own. 0 / empty for a name Hamlib does not use.
std::int32_t rigModeFromName(const QByteArray& name);
QByteArray modeName(std::int32_t rigMode);

} // namespace RigStateMapping
