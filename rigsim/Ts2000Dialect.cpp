#include "Ts2000Dialect.h"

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

QByteArray Ts2000Dialect::infoReply() const
{
    QByteArray reply = "IF";
    reply += zeroPadded(m_rig.freqHz(m_rig.rxVfo()), 11);
    reply += "     ";                           // frequency step (blank on this rig)
    reply += "+0000";                           // RIT/XIT offset
    reply += "0";                               // RIT off
    reply += "0";                               // XIT off
    reply += "0";                               // memory bank
    reply += "00";                              // memory channel
    reply += m_rig.transmitting() ? "1" : "0";  // transmitting or receiving
    reply += QByteArray::number(m_rig.mode());  // operating mode
    reply += QByteArray::number(m_rig.rxVfo()); // function: the receive VFO
    reply += "0";                               // scan off
    reply += m_rig.split() ? "1" : "0";         // split
    reply += "0";                               // tone off
    reply += "00";                              // tone number
    reply += "0";                               // shift
    reply += ";";
    return reply;
}

QByteArray Ts2000Dialect::handle(const QByteArray& command)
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
        return handleFrequency(name, params, SimulatedRig::VfoA);
    if (name == "FB")
        return handleFrequency(name, params, SimulatedRig::VfoB);
    if (name == "FR")
        return handleVfo(name, params, true);
    if (name == "FT")
        return handleVfo(name, params, false);
    if (name == "MD") {
        if (params.isEmpty())
            return "MD" + QByteArray::number(m_rig.mode()) + ";";
        if (params.size() == 1 && allDigits(params) && m_rig.setMode(params.toInt()))
            return {};
        return unknownReply;
    }
    if (name == "TX" || name == "RX") {
        // "TX0;" keys with the microphone, "TX1;" with the data input; both transmit.
        if (!params.isEmpty() && (name == "RX" || (params != "0" && params != "1")))
            return unknownReply;
        m_rig.setTransmitting(name == "TX");
        return {};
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

QByteArray Ts2000Dialect::handleFrequency(const QByteArray& name, const QByteArray& params, SimulatedRig::Vfo vfo)
{
    if (params.isEmpty())
        return name + zeroPadded(m_rig.freqHz(vfo), 11) + ";";
    if (params.size() != 11 || !allDigits(params))
        return unknownReply;
    m_rig.setFreqHz(vfo, params.toLongLong());
    return {};
}

QByteArray Ts2000Dialect::handleVfo(const QByteArray& name, const QByteArray& params, bool receive)
{
    if (params.isEmpty())
        return name + QByteArray::number(receive ? m_rig.rxVfo() : m_rig.txVfo()) + ";";
    if (params != "0" && params != "1")
        return unknownReply;
    const SimulatedRig::Vfo vfo = params == "0" ? SimulatedRig::VfoA : SimulatedRig::VfoB;
    m_rig.setTxVfo(vfo);
    // Choosing the receive VFO makes it the transmit VFO too, which ends split.
    if (receive)
        m_rig.setRxVfo(vfo);
    return {};
}

QByteArray Ts2000Dialect::handleMenu(const QByteArray& params)
{
    // Only the transmit power menu item is simulated.
    if (!params.startsWith("048"))
        return unknownReply;
    const QByteArray value = params.mid(3);
    if (value.isEmpty())
        return "EX048" + zeroPadded(m_rig.power(), 3) + ";";
    if (value.size() != 3 || !allDigits(value))
        return unknownReply;
    m_rig.setPower(value.toInt());
    return {};
}

QByteArray Ts2000Dialect::handleOutputPower(const QByteArray& params)
{
    if (params.isEmpty())
        return "PC" + zeroPadded(m_rig.power(), 3) + ";";
    if (params.size() != 3 || !allDigits(params))
        return unknownReply;
    m_rig.setPower(std::clamp(params.toInt(), minOutputPower, maxOutputPower));
    return {};
}
