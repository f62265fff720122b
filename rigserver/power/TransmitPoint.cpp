#include "rigserver/power/TransmitPoint.h"

#include "rigserver/protocol/RigCache.h"
#include "rigserver/protocol/RigStateMapping.h"

// Picks the frequency and mode at which power is converted. It uses the transmitting VFO, or the
// receiving VFO when the transmitting one is unknown; any VFO other than B reads frequency A.
TransmitPoint TransmitPoint::of(const RigCache& cache)
{
    const RigReading rig = cache.view();
    const Vfo tx = rig.tx != Vfo::Unknown ? rig.tx : rig.rx;
    const QByteArray mode = RigStateMapping::modeName(rig.rigMode);
    return {tx == Vfo::B ? rig.freqBHz : rig.freqAHz, mode.isEmpty() ? QByteArray("NONE") : mode};
}
