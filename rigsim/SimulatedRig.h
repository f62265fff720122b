#pragma once

#include <QByteArray>

// The state of a simulated Kenwood TS-2000-style transceiver and its CAT command set.
// Each VFO keeps its own mode; MD reads and sets the mode of the receiving VFO, as the rig
// does. The transmitter's power is one value, read and set both by the power menu item
// (EX048) and by the output power command (PC). No I/O: handle() takes one command (two letters, parameters, the
// closing ';') and returns the bytes the rig answers, empty when the rig answers nothing.
class SimulatedRig {
public:
    enum Vfo { VfoA = 0, VfoB = 1 };

    static constexpr qint64 defaultFreqAHz = 14074000;
    static constexpr qint64 defaultFreqBHz = 14076000;
    static constexpr int defaultMode = 2; // USB
    static constexpr int defaultPower = 50;
    // The largest frequency the 11-digit frequency field can carry.
    static constexpr qint64 maxFreqHz = 99999999999;
    // The largest value the 3-digit power menu field can carry.
    static constexpr int maxPower = 999;
    // The transmitter's range as "PC" sets it, in watts. A "PC" value outside it sets the
    // nearest end, as the rig does (Hamlib finds the range by setting 000 and 255).
    static constexpr int minOutputPower = 0;
    static constexpr int maxOutputPower = 100;

    QByteArray handle(const QByteArray& command);

    qint64 freqAHz() const { return m_freqAHz; }
    qint64 freqBHz() const { return m_freqBHz; }
    Vfo rxVfo() const { return m_rxVfo; }
    Vfo txVfo() const { return m_txVfo; }
    // The mode of the receiving VFO.
    int mode() const { return modeOf(m_rxVfo); }
    int modeOf(Vfo vfo) const { return vfo == VfoA ? m_modeA : m_modeB; }
    int power() const { return m_power; }
    bool split() const { return m_rxVfo != m_txVfo; }

    // Setters for the control channel; they return false (and change nothing) for a
    // value the rig could not hold.
    bool setFreqAHz(qint64 freqHz);
    bool setFreqBHz(qint64 freqHz);
    void setRxVfo(Vfo vfo) { m_rxVfo = vfo; }
    void setTxVfo(Vfo vfo) { m_txVfo = vfo; }
    bool setMode(int mode); // of the receiving VFO
    bool setModeOf(Vfo vfo, int mode);
    bool setPower(int power);

    // The 38-byte answer to "IF;".
    QByteArray infoReply() const;

    static bool isValidMode(int mode);

private:
    QByteArray handleFrequency(const QByteArray& name, const QByteArray& params, qint64& freqHz);
    QByteArray handleVfo(const QByteArray& name, const QByteArray& params, Vfo& vfo);
    QByteArray handleMenu(const QByteArray& params);
    QByteArray handleOutputPower(const QByteArray& params);

    qint64 m_freqAHz = defaultFreqAHz;
    qint64 m_freqBHz = defaultFreqBHz;
    Vfo m_rxVfo = VfoA;
    Vfo m_txVfo = VfoA;
    int m_modeA = defaultMode;
    int m_modeB = defaultMode;
    int m_power = defaultPower;
    int m_autoInfo = 0;
};
