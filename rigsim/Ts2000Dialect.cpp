/*
 * Answers the TS-2000's own commands against the shared rig state: VFO frequencies, receive and
 * transmit VFO, mode, transmit, the info line, satellite status, the power menu item and output
 * power. Each read builds its answer from the current state; each set checks the parameter's
 * length and digits and answers "?;" when they are wrong. The two-argument constructor uses
 * "ID019;" and AI levels "0123", the four-argument one takes others.
 */
#include "Ts2000Dialect.h"

Ts2000Dialect::Ts2000Dialect(SimulatedRig& rig, Quirks quirks) : Ts2000Dialect(rig, quirks, "ID019;", "0123") {}

Ts2000Dialect::Ts2000Dialect(SimulatedRig& rig, Quirks quirks, QByteArray identity, QByteArray autoInfoLevels)
    : TextDialect(rig, quirks, std::move(identity), std::move(autoInfoLevels))
{
}

QByteArray Ts2000Dialect::infoReply() const
{
    // The transmitting VFO shows only with the quirk, in split and while transmitting; e.g.
    // receive A, transmit B and keyed shows B's frequency, mode and function digit '1'.
    const bool showsTransmitVfo = has(Quirk::InfoShowsTransmitVfo) && m_rig.split() && m_rig.transmitting();
    const SimulatedRig::Vfo vfo = showsTransmitVfo ? m_rig.txVfo() : m_rig.rxVfo();
    // The VFO digit comes from the enum values 0 and 1, and the mode digit from the mode number,
    // which is always one digit since valid modes are 1-9.
    return infoReply(vfo, "+0000", char('0' + vfo), char('0' + m_rig.modeOf(vfo)));
}

QByteArray Ts2000Dialect::infoReply(SimulatedRig::Vfo vfo, const QByteArray& ritOffset, char function, char mode) const
{
    // Every field has a fixed width, so the answer is always 38 bytes with its ';'; e.g. 14074000
    // Hz becomes "00014074000".
    QByteArray reply = "IF";
    reply += zeroPadded(m_rig.freqHz(vfo), 11);
    reply += "     ";                          // frequency step (blank on this rig)
    reply += ritOffset;                        // RIT/XIT offset
    reply += "0";                              // RIT off
    reply += "0";                              // XIT off
    reply += "0";                              // memory bank
    reply += "00";                             // memory channel
    reply += m_rig.transmitting() ? "1" : "0"; // transmitting or receiving
    reply += mode;                             // operating mode
    reply += function;                         // function: the VFO in use
    reply += "0";                              // scan off
    reply += m_rig.split() ? "1" : "0";        // split
    reply += "0";                              // tone off
    reply += "00";                             // tone number
    reply += "0";                              // shift
    reply += ";";
    return reply;
}

QByteArray Ts2000Dialect::answer(const QByteArray& name, const QByteArray& params)
{
    if (name == "IF")
        return params.isEmpty() ? infoReply() : unknownReply;
    if (name == "FA" || name == "FB")
        return answerFrequency(name, params);
    if (name == "FR" || name == "FT")
        return answerVfo(name, params);
    if (name == "MD")
        return answerMode(params);
    if (name == "TX" || name == "RX")
        return answerTransmit(name, params);
    if (name == "SA") {
        // Satellite mode is never on: six status digits, then the 8-character memory name.
        return params.isEmpty() ? QByteArrayLiteral("SA000000        ;") : unknownReply;
    }
    if (name == "EX")
        return answerMenu(params);
    if (name == "PC")
        return answerOutputPower(params, {minOutputPower, maxOutputPower, OutOfRange::Clamp});
    return unknownReply;
}

QByteArray Ts2000Dialect::answerFrequency(const QByteArray& name, const QByteArray& params)
{
    // FA reads or sets VFO A and FB VFO B, whichever of them receives.
    const SimulatedRig::Vfo vfo = name == "FA" ? SimulatedRig::VfoA : SimulatedRig::VfoB;
    if (params.isEmpty())
        return name + zeroPadded(m_rig.freqHz(vfo), 11) + ";";
    if (params.size() != 11 || !allDigits(params))
        return unknownReply;
    // Eleven digits reach at most 99999999999, the rig's largest frequency, so this set is never
    // refused.
    m_rig.setFreqHz(vfo, params.toLongLong());
    return {};
}

QByteArray Ts2000Dialect::answerVfo(const QByteArray& name, const QByteArray& params)
{
    const bool receive = name == "FR";
    if (params.isEmpty())
        return name + QByteArray::number(receive ? m_rig.rxVfo() : m_rig.txVfo()) + ";";
    if (params != "0" && params != "1")
        return unknownReply;
    // FT changes only the transmitting VFO, so "FT1;" while receiving A starts split.
    const SimulatedRig::Vfo vfo = params == "0" ? SimulatedRig::VfoA : SimulatedRig::VfoB;
    m_rig.setTxVfo(vfo);
    // Choosing the receive VFO makes it the transmit VFO too, which ends split.
    if (receive)
        m_rig.setRxVfo(vfo);
    return {};
}

QByteArray Ts2000Dialect::answerMode(const QByteArray& params)
{
    if (params.isEmpty())
        return "MD" + QByteArray::number(m_rig.mode()) + ";";
    // setMode refuses 0 and 8, so "MD8;" gets "?;"; a valid mode changes only the receiving VFO's
    // mode.
    if (params.size() == 1 && allDigits(params) && m_rig.setMode(params.toInt()))
        return {};
    return unknownReply;
}

// "TX;" and "RX;" are taken, "TX1;" transmits, while "RX0;" and "TX2;" are refused.
QByteArray Ts2000Dialect::answerTransmit(const QByteArray& name, const QByteArray& params)
{
    // "TX0;" keys with the microphone, "TX1;" with the data input; both transmit.
    if (!params.isEmpty() && (name == "RX" || (params != "0" && params != "1")))
        return unknownReply;
    m_rig.setTransmitting(name == "TX");
    return {};
}

QByteArray Ts2000Dialect::answerMenu(const QByteArray& params)
{
    // Only the transmit power menu item is simulated.
    if (!params.startsWith("048"))
        return unknownReply;
    // E.g. "EX048;" at 50 W reads "EX048050;", and "EX048100;" sets 100 W.
    const QByteArray value = params.mid(3);
    if (value.isEmpty())
        return "EX048" + zeroPadded(m_rig.power(), 3) + ";";
    if (value.size() != 3 || !allDigits(value))
        return unknownReply;
    // This path takes any three digits within setPower's 0-999, without the output range that PC
    // applies.
    m_rig.setPower(value.toInt());
    return {};
}
