/*
 * Turns rigctld reply values into the int32 Hz the cache keeps, and stores them in the A or B slot
 * of a reading.
 */
#include "rigserver/RigReadingParse.h"

#include "rigserver/RigctldReply.h"

#include <cmath>
#include <limits>

namespace RigReadingParse {

std::int32_t clampFreq(double freqHz)
{
    if (!std::isfinite(freqHz) || freqHz < 0)
        return 0;
    // Example: 3.0e9 gives INT32_MAX; 14074000.4 rounds to 14074000; NaN or −5 gives 0.
    return freqHz >= double(std::numeric_limits<std::int32_t>::max()) ? std::numeric_limits<std::int32_t>::max()
                                                                      : std::int32_t(std::llround(freqHz));
}

bool parseFreq(const RigctldReply& reply, std::int32_t& freqHz)
{
    // Some replies use "Frequency" and others "Freq"; the second is read only when the first is
    // empty.
    QByteArray text = reply.value("Frequency");
    if (text.isEmpty())
        text = reply.value("Freq");
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0)
        return false;
    freqHz = clampFreq(value);
    return true;
}

// Any VFO other than B, Unknown included, writes the A frequency.
void setFreq(RigReading& reading, Vfo vfo, std::int32_t freqHz)
{
    (vfo == Vfo::B ? reading.freqBHz : reading.freqAHz) = freqHz;
}

} // namespace RigReadingParse
