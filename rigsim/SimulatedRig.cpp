/*
 * Checks every frequency, mode and power against the rig's limits and changes nothing when one
 * fails, and moves the receiving VFO so that split stays as it was.
 */
#include "SimulatedRig.h"

#include <utility>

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

// E.g. receiving A and transmitting B (split), receiveOn(B) gives receive B and transmit A, still
// split; without split both become B.
void SimulatedRig::receiveOn(Vfo vfo)
{
    const bool wasSplit = split();
    m_rxVfo = vfo;
    m_txVfo = wasSplit ? other(vfo) : vfo;
}

void SimulatedRig::copyVfo(Vfo from, Vfo to)
{
    // The results go unchecked: the source's values passed the same checks when they were set.
    setFreqHz(to, freqHz(from));
    setModeOf(to, modeOf(from));
    setDataOf(to, dataOf(from));
}

void SimulatedRig::exchangeVfos()
{
    std::swap(m_freqAHz, m_freqBHz);
    std::swap(m_modeA, m_modeB);
    std::swap(m_dataA, m_dataB);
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
