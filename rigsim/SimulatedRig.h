#pragma once

#include <QtGlobal>

// The state of the simulated transceiver, whichever CAT dialect it speaks: two VFOs with a
// frequency and a mode each, the receiving and the transmitting VFO (split when they differ),
// the transmitter's power and whether it transmits. No I/O and no CAT: a dialect reads and
// changes this state for the commands it takes, the control channel for the lines it takes.
//
// Modes are numbered as Kenwood's CAT numbers them; each VFO also has a data flag (USB-D,
// LSB-D, FM-D, AM-D on rigs that have data modes).
class SimulatedRig {
public:
    enum Vfo { VfoA = 0, VfoB = 1 };
    enum Mode { Lsb = 1, Usb = 2, Cw = 3, Fm = 4, Am = 5, Fsk = 6, CwReverse = 7, FskReverse = 9 };

    static constexpr qint64 defaultFreqAHz = 14074000;
    static constexpr qint64 defaultFreqBHz = 14076000;
    static constexpr int defaultMode = Usb;
    static constexpr int defaultPower = 50;
    // The largest frequency the widest frequency field (Kenwood's 11 digits) can carry.
    static constexpr qint64 maxFreqHz = 99999999999;
    // The largest value the 3-digit power field can carry.
    static constexpr int maxPower = 999;

    static Vfo other(Vfo vfo) { return vfo == VfoA ? VfoB : VfoA; }
    static bool isValidMode(int mode);

    qint64 freqHz(Vfo vfo) const { return vfo == VfoA ? m_freqAHz : m_freqBHz; }
    qint64 freqAHz() const { return m_freqAHz; }
    qint64 freqBHz() const { return m_freqBHz; }
    Vfo rxVfo() const { return m_rxVfo; }
    Vfo txVfo() const { return m_txVfo; }
    // The mode of the receiving VFO.
    int mode() const { return modeOf(m_rxVfo); }
    int modeOf(Vfo vfo) const { return vfo == VfoA ? m_modeA : m_modeB; }
    bool dataOf(Vfo vfo) const { return vfo == VfoA ? m_dataA : m_dataB; }
    // The transmitter's power, in watts on the rigs simulated (the power menu carries 0-999).
    int power() const { return m_power; }
    bool split() const { return m_rxVfo != m_txVfo; }
    bool transmitting() const { return m_transmitting; }
    // Whether a rig that echoes commands on its USB port (the IC-7300's "CI-V USB Echo Back",
    // on as delivered) does so.
    bool usbEcho() const { return m_usbEcho; }

    // The setters return false (and change nothing) for a value the rig could not hold.
    bool setFreqHz(Vfo vfo, qint64 freqHz);
    bool setFreqAHz(qint64 freqHz) { return setFreqHz(VfoA, freqHz); }
    bool setFreqBHz(qint64 freqHz) { return setFreqHz(VfoB, freqHz); }
    void setRxVfo(Vfo vfo) { m_rxVfo = vfo; }
    void setTxVfo(Vfo vfo) { m_txVfo = vfo; }
    // The VFO receives; in split the other one transmits, otherwise this one (a VFO select, or
    // the A/B key on most rigs' front panels).
    void receiveOn(Vfo vfo);
    // One VFO's frequency, mode and data flag to the other (A=B), or the two exchanged.
    void copyVfo(Vfo from, Vfo to);
    void exchangeVfos();
    bool setMode(int mode); // of the receiving VFO; its data flag stays
    bool setModeOf(Vfo vfo, int mode);
    void setDataOf(Vfo vfo, bool data) { (vfo == VfoA ? m_dataA : m_dataB) = data; }
    bool setPower(int power);
    void setTransmitting(bool on) { m_transmitting = on; }
    void setUsbEcho(bool on) { m_usbEcho = on; }

private:
    qint64 m_freqAHz = defaultFreqAHz;
    qint64 m_freqBHz = defaultFreqBHz;
    Vfo m_rxVfo = VfoA;
    Vfo m_txVfo = VfoA;
    int m_modeA = defaultMode;
    int m_modeB = defaultMode;
    bool m_dataA = false;
    bool m_dataB = false;
    int m_power = defaultPower;
    bool m_transmitting = false;
    bool m_usbEcho = true;
};
