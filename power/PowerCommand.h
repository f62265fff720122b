#pragma once

#include <QByteArray>

// The text of the power commands sent to the rig: a header, for a set command the value, and
// the end string once at the end, with no separators.

// header + terminator.
QByteArray powerQueryCommand(const QByteArray& header, const QByteArray& terminator);

// The value with "0" put in front until it is width bytes long; a value already that long
// or longer is returned unchanged (never shortened).
QByteArray padPowerValue(const QByteArray& value, qsizetype width);

// header + value padded to the width of currentPwr + terminator.
QByteArray powerSetCommand(const QByteArray& header, const QByteArray& value, const QByteArray& currentPwr,
                           const QByteArray& terminator);
