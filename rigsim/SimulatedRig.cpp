#include "SimulatedRig.h"

bool SimulatedRig::isValidMode(int mode)
{
    // 1 LSB, 2 USB, 3 CW, 4 FM, 5 AM, 6 FSK, 7 CW-R, 9 FSK-R; 8 is unused.
    return mode >= 1 && mode <= 9 && mode != 8;
}

bool SimulatedRig::setFreqHz(Vfo vfo, qint64 freqHz)
{
    if (freqHz < 0 || freqHz > maxFreqHz)
        return false;
    (vfo == VfoA ? m_freqAHz : m_freqBHz) = freqHz;
    return true;
}

bool SimulatedRig::setMode(int mode)
{
    return setModeOf(m_rxVfo, mode);
}

bool SimulatedRig::setModeOf(Vfo vfo, int mode)
{
    if (!isValidMode(mode))
        return false;
    (vfo == VfoA ? m_modeA : m_modeB) = mode;
    return true;
}

bool SimulatedRig::setPower(int power)
{
    if (power < 0 || power > maxPower)
        return false;
    m_power = power;
    return true;
}
