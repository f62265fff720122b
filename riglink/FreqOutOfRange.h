#pragma once

#include "riglink/RigError.h"
#include "riglink/Vfo.h"

#include <cstdint>
#include <limits>
#include <string>

// The highest frequency the rig link carries: IRigX's frequencies are signed 32-bit hertz.
inline constexpr std::int64_t MaxLinkFreqHz = std::numeric_limits<std::int32_t>::max();

// A frequency the rig link cannot carry. A read of a VFO that the rig reports beyond
// MaxLinkFreqHz raises it instead of returning a wrong number, and so does a step that would
// take a VFO there, before anything is written. freqHz() is the frequency itself.
class FreqOutOfRange : public RigError {
public:
    // The rig reports vfo at freqHz.
    static FreqOutOfRange reading(Vfo vfo, std::int64_t freqHz)
    {
        return FreqOutOfRange(vfo, freqHz, vfoName(vfo) + " is at " + std::to_string(freqHz) + " Hz, " + beyond());
    }
    // A step would take vfo to freqHz.
    static FreqOutOfRange step(Vfo vfo, std::int64_t freqHz)
    {
        return FreqOutOfRange(
            vfo, freqHz, "A step would take " + vfoName(vfo) + " to " + std::to_string(freqHz) + " Hz, " + beyond());
    }

    Vfo vfo() const { return m_vfo; }
    std::int64_t freqHz() const { return m_freqHz; }

private:
    FreqOutOfRange(Vfo vfo, std::int64_t freqHz, const std::string& message)
        : RigError(message), m_vfo(vfo), m_freqHz(freqHz)
    {
    }
    static std::string vfoName(Vfo vfo) { return vfo == Vfo::B ? "VFO B" : "VFO A"; }
    static std::string beyond()
    {
        return "beyond the " + std::to_string(MaxLinkFreqHz) + " Hz the panel can show and tune";
    }

    Vfo m_vfo;
    std::int64_t m_freqHz;
};
