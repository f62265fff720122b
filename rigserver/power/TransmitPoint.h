#pragma once

#include <QByteArray>
#include <QtGlobal>

class RigCache;

// Where the rig's power is converted between Hamlib's level and watts: the transmitting VFO's
// frequency and the mode the rig reports ("NONE" when it is not known).
struct TransmitPoint {
    qint64 freqHz = 0;
    QByteArray mode;

    static TransmitPoint of(const RigCache& cache);
    bool operator==(const TransmitPoint&) const = default;
};
