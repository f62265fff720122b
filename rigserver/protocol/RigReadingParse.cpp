#include "rigserver/protocol/RigReadingParse.h"

#include "rigserver/protocol/RigctldReply.h"

#include <cmath>

namespace RigReadingParse {

namespace {
// Hamlib's frequencies are doubles; a rig's fit in 64-bit hertz with room to spare.
constexpr double MaxFreqHz = 1e15;
} // namespace

bool parseFreq(const RigctldReply& reply, std::int64_t& freqHz)
{
    QByteArray text = reply.value("Frequency");
    if (text.isEmpty())
        text = reply.value("Freq");
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0 || value > MaxFreqHz)
        return false;
    freqHz = std::llround(value);
    return true;
}

void setFreq(RigReading& reading, Vfo vfo, std::int64_t freqHz)
{
    (vfo == Vfo::B ? reading.freqBHz : reading.freqAHz) = freqHz;
}

} // namespace RigReadingParse
