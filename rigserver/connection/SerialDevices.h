#pragma once

#include <QString>
#include <QStringList>

// The serial devices that exist under devRoot (normally /dev), as a rig's device is chosen:
// the stable names in serial/by-id first, then ttyUSB*, ttyACM* and ttyS*, each group in
// natural order (ttyUSB2 before ttyUSB10).
QStringList listSerialDevices(const QString& devRoot = QStringLiteral("/dev"));
