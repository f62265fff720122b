#include "Ic7300Dialect.h"

#include <cmath>
#include <utility>

namespace {

constexpr char preamble = char(0xFE);
constexpr char endOfFrame = char(0xFD);
constexpr char taken = char(0xFB);
constexpr char notTaken = char(0xFA);

// Kenwood's mode numbers (the simulated rig's) to CI-V's, and back.
struct ModeCode {
    int mode;
    char civ;
};
constexpr ModeCode modeCodes[] = {
    {SimulatedRig::Lsb, 0x00},       {SimulatedRig::Usb, 0x01},        {SimulatedRig::Am, 0x02},
    {SimulatedRig::Cw, 0x03},        {SimulatedRig::Fsk, 0x04},        {SimulatedRig::Fm, 0x05},
    {SimulatedRig::CwReverse, 0x07}, {SimulatedRig::FskReverse, 0x08},
};

char civMode(int mode)
{
    for (const ModeCode& code : modeCodes) {
        if (code.mode == mode)
            return code.civ;
    }
    return 0x01;
}

int modeFromCiv(char civ)
{
    for (const ModeCode& code : modeCodes) {
        if (code.civ == civ)
            return code.mode;
    }
    return 0;
}

// Whether the mode has a data variant on this rig (USB-D, LSB-D, FM-D, AM-D).
bool hasDataMode(int mode)
{
    return mode == SimulatedRig::Lsb || mode == SimulatedRig::Usb || mode == SimulatedRig::Fm
           || mode == SimulatedRig::Am;
}

int bcdByte(int value)
{
    return ((value / 10) << 4) | (value % 10);
}

// The value of BCD bytes, most significant first; -1 when a nibble is not a decimal digit.
qint64 fromBcd(const QByteArray& bytes)
{
    qint64 value = 0;
    for (char byte : bytes) {
        const int high = (uchar(byte) >> 4) & 0x0F;
        const int low = uchar(byte) & 0x0F;
        if (high > 9 || low > 9)
            return -1;
        value = value * 100 + high * 10 + low;
    }
    return value;
}

QByteArray frequencyBytes(qint64 freqHz)
{
    QByteArray bytes;
    for (int i = 0; i < 5; ++i) {
        bytes += char(bcdByte(int(freqHz % 100)));
        freqHz /= 100;
    }
    return bytes;
}

qint64 frequencyFromBytes(const QByteArray& bytes)
{
    QByteArray reversed;
    for (qsizetype i = bytes.size() - 1; i >= 0; --i)
        reversed += bytes[i];
    return fromBcd(reversed);
}

} // namespace

Ic7300Dialect::Ic7300Dialect(SimulatedRig& rig, Quirks quirks)
    : RigDialect(rig), m_has25And26(!quirks.testFlag(Quirk::No25And26))
{
    if (quirks.testFlag(Quirk::NoUsbEcho))
        m_rig.setUsbEcho(false);
}

int Ic7300Dialect::levelFromWatts(int watts)
{
    return int(std::lround(qBound(0, watts, 100) * 255.0 / 100.0));
}

int Ic7300Dialect::wattsFromLevel(int level)
{
    return int(std::lround(qBound(0, level, 255) * 100.0 / 255.0));
}

QByteArray Ic7300Dialect::logLine(const QByteArray& command) const
{
    return command.toHex(' ').toUpper();
}

QByteArray Ic7300Dialect::handle(const QByteArray& command)
{
    // The echo of whatever arrived, framed or not, as the USB port gives it.
    QByteArray reply = m_rig.usbEcho() ? command : QByteArray();
    const qsizetype start = command.indexOf(QByteArray(2, preamble));
    if (start < 0 || !command.endsWith(endOfFrame))
        return reply;
    QByteArray frame = command.mid(start);
    while (frame.size() > 2 && frame[2] == preamble) // a longer preamble
        frame.remove(0, 1);
    if (frame.size() < 6 || frame[2] != rigAddress)
        return reply;

    const char controller = frame[3];
    const QByteArray body = frame.mid(4, frame.size() - 5);
    QByteArray answerBody = answer(body);
    if (answerBody.isEmpty())
        answerBody = QByteArray(1, notTaken);
    reply += QByteArray(2, preamble) + controller + rigAddress + answerBody + endOfFrame;
    return reply;
}

QByteArray Ic7300Dialect::answer(const QByteArray& body)
{
    const char command = body[0];
    const QByteArray data = body.mid(1);
    const QByteArray ok(1, taken);

    switch (uchar(command)) {
    case 0x03: // read the selected VFO's frequency
        return data.isEmpty() ? body + frequencyBytes(m_rig.freqHz(m_rig.rxVfo())) : QByteArray();
    case 0x04: // read the selected VFO's mode and filter
        return data.isEmpty() ? body + modeOf(m_rig.rxVfo(), false) : QByteArray();
    case 0x05: // set the selected VFO's frequency
        return frequencyCommand(command, m_rig.rxVfo(), data).isEmpty() ? QByteArray() : ok;
    case 0x06: // set the selected VFO's mode (and filter)
        return setModeOf(m_rig.rxVfo(), data, false) ? ok : QByteArray();
    case 0x07:
        return answerVfoOperation(data);
    case 0x0F:
        return answerSplit(body);
    case 0x14:
        return answerPowerLevel(body);
    case 0x18: // power on: it always is
        return data == QByteArray(1, 0x01) ? ok : QByteArray();
    case 0x19: // the rig's address
        return data == QByteArray(1, 0x00) ? body + rigAddress : QByteArray();
    case 0x1A:
        return answerFilterOrDataMode(body);
    case 0x1C:
        return answerTransmit(body);
    case 0x25:
    case 0x26:
        return m_has25And26 ? answerSelectedOrUnselected(body) : QByteArray();
    default:
        return {};
    }
}

QByteArray Ic7300Dialect::answerVfoOperation(const QByteArray& data)
{
    // VFO mode, VFO A or B, A=B, exchange.
    const QByteArray ok(1, taken);
    if (data.isEmpty())
        return ok;
    if (data.size() != 1)
        return {};
    switch (uchar(data[0])) {
    case 0x00:
        m_rig.receiveOn(SimulatedRig::VfoA);
        return ok;
    case 0x01:
        m_rig.receiveOn(SimulatedRig::VfoB);
        return ok;
    case 0xA0: // the selected VFO's frequency and mode to the other
        m_rig.copyVfo(m_rig.rxVfo(), unselected());
        return ok;
    case 0xB0: // exchange the two VFOs' frequencies and modes
        m_rig.exchangeVfos();
        std::swap(m_filterA, m_filterB);
        return ok;
    default:
        return {};
    }
}

QByteArray Ic7300Dialect::answerSplit(const QByteArray& body)
{
    const QByteArray data = body.mid(1);
    if (data.isEmpty())
        return body + char(m_rig.split() ? 0x01 : 0x00);
    if (data.size() != 1 || uchar(data[0]) > 0x01)
        return {};
    m_rig.setTxVfo(data[0] == 0x01 ? unselected() : m_rig.rxVfo());
    return QByteArray(1, taken);
}

QByteArray Ic7300Dialect::answerPowerLevel(const QByteArray& body)
{
    // Levels; only the RF power (0Ah) is simulated.
    const QByteArray data = body.mid(1);
    if (data.isEmpty() || data[0] != 0x0A)
        return {};
    if (data.size() == 1) {
        // The level last set, while the power is still what it set; the rig keeps the level.
        const int level = wattsFromLevel(m_powerLevel) == m_rig.power() ? m_powerLevel : levelFromWatts(m_rig.power());
        return body + char(bcdByte(level / 100)) + char(bcdByte(level % 100));
    }
    const qint64 level = data.size() == 3 ? fromBcd(data.mid(1)) : -1;
    if (level < 0 || level > 255)
        return {};
    m_powerLevel = int(level);
    m_rig.setPower(wattsFromLevel(m_powerLevel));
    return QByteArray(1, taken);
}

QByteArray Ic7300Dialect::answerFilterOrDataMode(const QByteArray& body)
{
    // 1Ah 03h: the selected VFO's filter width; 1Ah 06h: its data mode and filter.
    const QByteArray data = body.mid(1);
    const QByteArray ok(1, taken);
    if (data == QByteArray(1, 0x03))
        return body + char(bcdByte(filterWidthIndex(m_rig.rxVfo())));
    if (data.size() == 2 && data[0] == 0x03)
        return fromBcd(data.mid(1)) >= 0 ? ok : QByteArray(); // the width is not kept
    if (data.isEmpty() || data[0] != 0x06)
        return {};
    const SimulatedRig::Vfo vfo = m_rig.rxVfo();
    int& filter = vfo == SimulatedRig::VfoA ? m_filterA : m_filterB;
    if (data.size() == 1) {
        const bool on = m_rig.dataOf(vfo);
        return body + char(on ? 0x01 : 0x00) + char(on ? filter : 0);
    }
    if (data.size() != 3 || uchar(data[1]) > 0x01 || uchar(data[2]) > 0x03)
        return {};
    if (data[1] == 0x01 && !hasDataMode(m_rig.mode()))
        return {};
    m_rig.setDataOf(vfo, data[1] == 0x01);
    if (data[2] != 0)
        filter = data[2];
    return ok;
}

QByteArray Ic7300Dialect::answerTransmit(const QByteArray& body)
{
    // 1Ch 00h: whether the transmitter is keyed.
    const QByteArray data = body.mid(1);
    if (data.isEmpty() || data[0] != 0x00)
        return {};
    if (data.size() == 1)
        return body + char(m_rig.transmitting() ? 0x01 : 0x00);
    if (data.size() != 2 || uchar(data[1]) > 0x01)
        return {};
    m_rig.setTransmitting(data[1] == 0x01);
    return QByteArray(1, taken);
}

QByteArray Ic7300Dialect::answerSelectedOrUnselected(const QByteArray& body)
{
    // 25h: the frequency, 26h: the mode, data mode and filter of the selected (00h) or the
    // unselected (01h) VFO.
    const char command = body[0];
    const QByteArray data = body.mid(1);
    if (data.isEmpty() || uchar(data[0]) > 0x01)
        return {};
    const SimulatedRig::Vfo vfo = data[0] == 0x00 ? m_rig.rxVfo() : unselected();
    if (command == 0x25)
        return frequencyCommand(command, vfo, data.mid(1));
    if (data.size() == 1)
        return body + modeOf(vfo, true);
    return setModeOf(vfo, data.mid(1), true) ? QByteArray(1, taken) : QByteArray();
}

QByteArray Ic7300Dialect::frequencyCommand(char command, SimulatedRig::Vfo vfo, const QByteArray& data)
{
    const QByteArray prefix =
        command == 0x25 ? QByteArray(1, command) + char(vfo == m_rig.rxVfo() ? 0 : 1) : QByteArray(1, command);
    if (data.isEmpty())
        return command == 0x05 ? QByteArray() : prefix + frequencyBytes(m_rig.freqHz(vfo));
    const qint64 freqHz = data.size() == 5 ? frequencyFromBytes(data) : -1;
    if (freqHz < 0 || !m_rig.setFreqHz(vfo, freqHz))
        return {};
    return QByteArray(1, taken);
}

QByteArray Ic7300Dialect::modeOf(SimulatedRig::Vfo vfo, bool withData) const
{
    QByteArray bytes(1, civMode(m_rig.modeOf(vfo)));
    if (withData)
        bytes += char(m_rig.dataOf(vfo) ? 0x01 : 0x00);
    bytes += char(vfo == SimulatedRig::VfoA ? m_filterA : m_filterB);
    return bytes;
}

bool Ic7300Dialect::setModeOf(SimulatedRig::Vfo vfo, const QByteArray& data, bool withData)
{
    // mode [data] [filter]
    const qsizetype needed = withData ? 2 : 1;
    if (data.size() < needed || data.size() > needed + 1)
        return false;
    const int mode = modeFromCiv(data[0]);
    const bool dataMode = withData && data[1] == 0x01;
    if (mode == 0 || (withData && uchar(data[1]) > 0x01) || (dataMode && !hasDataMode(mode)))
        return false;
    const int filter = data.size() > needed ? int(data[needed]) : 0;
    if (filter < 0 || filter > 3)
        return false;
    m_rig.setModeOf(vfo, mode);
    if (withData)
        m_rig.setDataOf(vfo, dataMode);
    else if (!hasDataMode(mode))
        m_rig.setDataOf(vfo, false);
    if (filter != 0)
        (vfo == SimulatedRig::VfoA ? m_filterA : m_filterB) = filter;
    return true;
}

int Ic7300Dialect::filterWidthIndex(SimulatedRig::Vfo vfo) const
{
    // The rig's default widths for filters 1-3: AM 9, 6 and 3 kHz (200 Hz steps from 200 Hz),
    // the others 3, 2.4 and 1.8 kHz (100 Hz steps from 600 Hz at index 10).
    const int filter = vfo == SimulatedRig::VfoA ? m_filterA : m_filterB;
    if (m_rig.modeOf(vfo) == SimulatedRig::Am)
        return filter == 1 ? 44 : filter == 2 ? 29 : 14;
    return filter == 1 ? 34 : filter == 2 ? 28 : 22;
}
