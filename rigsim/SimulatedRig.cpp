#include "SimulatedRig.h"

#include <algorithm>

namespace {

const QByteArray unknownReply = QByteArrayLiteral("?;");

bool allDigits(const QByteArray& text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

QByteArray zeroPadded(qint64 value, int width)
{
    return QByteArray::number(value).rightJustified(width, '0');
}

} // namespace

bool SimulatedRig::isValidMode(int mode)
{
    // 1 LSB, 2 USB, 3 CW, 4 FM, 5 AM, 6 FSK, 7 CW-R, 9 FSK-R; 8 is unused.
    return mode >= 1 && mode <= 9 && mode != 8;
}

bool SimulatedRig::setFreqAHz(qint64 freqHz)
{
    if (freqHz < 0 || freqHz > maxFreqHz)
        return false;
    m_freqAHz = freqHz;
    return true;
}

bool SimulatedRig::setFreqBHz(qint64 freqHz)
{
    if (freqHz < 0 || freqHz > maxFreqHz)
        return false;
    m_freqBHz = freqHz;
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

QByteArray SimulatedRig::infoReply() const
{
    const qint64 freqHz = m_rxVfo == VfoA ? m_freqAHz : m_freqBHz;
    QByteArray reply = "IF";
    reply += zeroPadded(freqHz, 11);
    reply += "     ";                     // frequency step (blank on this rig)
    reply += "+0000";                     // RIT/XIT offset
    reply += "0";                         // RIT off
    reply += "0";                         // XIT off
    reply += "0";                         // memory bank
    reply += "00";                        // memory channel
    reply += "0";                         // receiving
    reply += QByteArray::number(mode());  // operating mode
    reply += QByteArray::number(m_rxVfo); // function: the receive VFO
    reply += "0";                         // scan off
    reply += split() ? "1" : "0";         // split
    reply += "0";                         // tone off
    reply += "00";                        // tone number
    reply += "0";                         // shift
    reply += ";";
    return reply;
}

QByteArray SimulatedRig::handle(const QByteArray& command)
{
    if (!command.endsWith(';') || command.size() < 3)
        return command == ";" ? QByteArray() : unknownReply;

    const QByteArray name = command.left(2);
    const QByteArray params = command.mid(2, command.size() - 3);

    if (name == "ID")
        return params.isEmpty() ? QByteArrayLiteral("ID019;") : unknownReply;
    if (name == "PS") {
        // Power is always on; switching it off is not simulated.
        if (params.isEmpty())
            return QByteArrayLiteral("PS1;");
        return params == "1" ? QByteArray() : unknownReply;
    }
    if (name == "AI") {
        // Auto-information is accepted and reported but never sent unasked.
        if (params.isEmpty())
            return "AI" + QByteArray::number(m_autoInfo) + ";";
        if (params.size() == 1 && params[0] >= '0' && params[0] <= '3') {
            m_autoInfo = params[0] - '0';
            return {};
        }
        return unknownReply;
    }
    if (name == "IF")
        return params.isEmpty() ? infoReply() : unknownReply;
    if (name == "FA")
        return handleFrequency(name, params, m_freqAHz);
    if (name == "FB")
        return handleFrequency(name, params, m_freqBHz);
    if (name == "FR") {
        const QByteArray reply = handleVfo(name, params, m_rxVfo);
        // Choosing the receive VFO makes it the transmit VFO too, which ends split.
        if (!params.isEmpty() && reply.isEmpty())
            m_txVfo = m_rxVfo;
        return reply;
    }
    if (name == "FT")
        return handleVfo(name, params, m_txVfo);
    if (name == "MD") {
        if (params.isEmpty())
            return "MD" + QByteArray::number(mode()) + ";";
        if (params.size() == 1 && allDigits(params) && setMode(params.toInt()))
            return {};
        return unknownReply;
    }
    if (name == "SA") {
        // Satellite mode is never on: six status digits, then the 8-character memory name.
        if (params.isEmpty())
            return QByteArrayLiteral("SA000000        ;");
        return unknownReply;
    }
    if (name == "EX")
        return handleMenu(params);
    if (name == "PC")
        return handleOutputPower(params);
    return unknownReply;
}

QByteArray SimulatedRig::handleFrequency(const QByteArray& name, const QByteArray& params, qint64& freqHz)
{
    if (params.isEmpty())
        return name + zeroPadded(freqHz, 11) + ";";
    if (params.size() != 11 || !allDigits(params))
        return unknownReply;
    freqHz = params.toLongLong();
    return {};
}

QByteArray SimulatedRig::handleVfo(const QByteArray& name, const QByteArray& params, Vfo& vfo)
{
    if (params.isEmpty())
        return name + QByteArray::number(vfo) + ";";
    if (params != "0" && params != "1")
        return unknownReply;
    vfo = params == "0" ? VfoA : VfoB;
    return {};
}

QByteArray SimulatedRig::handleMenu(const QByteArray& params)
{
    // Only the transmit power menu item is simulated.
    if (!params.startsWith("048"))
        return unknownReply;
    const QByteArray value = params.mid(3);
    if (value.isEmpty())
        return "EX048" + zeroPadded(m_power, 3) + ";";
    if (value.size() != 3 || !allDigits(value))
        return unknownReply;
    m_power = value.toInt();
    return {};
}

QByteArray SimulatedRig::handleOutputPower(const QByteArray& params)
{
    if (params.isEmpty())
        return "PC" + zeroPadded(m_power, 3) + ";";
    if (params.size() != 3 || !allDigits(params))
        return unknownReply;
    m_power = std::clamp(params.toInt(), minOutputPower, maxOutputPower);
    return {};
}
