#include "ControlChannel.h"

namespace {

bool parseSwitch(const QByteArray& argument, bool& value)
{
    if (argument == "on")
        value = true;
    else if (argument == "off")
        value = false;
    else
        return false;
    return true;
}

bool parseVfo(const QByteArray& argument, SimulatedRig::Vfo& vfo)
{
    if (argument == "a")
        vfo = SimulatedRig::VfoA;
    else if (argument == "b")
        vfo = SimulatedRig::VfoB;
    else
        return false;
    return true;
}

bool parseNumber(const QByteArray& argument, qint64& value)
{
    bool ok = false;
    value = argument.toLongLong(&ok);
    return ok && !argument.startsWith('+') && !argument.startsWith('-');
}

char vfoLetter(SimulatedRig::Vfo vfo)
{
    return vfo == SimulatedRig::VfoA ? 'a' : 'b';
}

} // namespace

ControlChannel::ControlChannel(SimulatedRig& rig, FaultMode& faults) : m_rig(rig), m_faults(faults) {}

QByteArray ControlChannel::stateLine() const
{
    return "freq-a=" + QByteArray::number(m_rig.freqAHz()) + " freq-b=" + QByteArray::number(m_rig.freqBHz())
           + " rx=" + vfoLetter(m_rig.rxVfo()) + " tx=" + vfoLetter(m_rig.txVfo())
           + " mode-a=" + QByteArray::number(m_rig.modeOf(SimulatedRig::VfoA))
           + " mode-b=" + QByteArray::number(m_rig.modeOf(SimulatedRig::VfoB))
           + " power=" + QByteArray::number(m_rig.power()).rightJustified(3, '0')
           + " data-a=" + (m_rig.dataOf(SimulatedRig::VfoA) ? '1' : '0')
           + " data-b=" + (m_rig.dataOf(SimulatedRig::VfoB) ? '1' : '0') + " ptt=" + (m_rig.transmitting() ? '1' : '0');
}

QList<QByteArray> ControlChannel::execute(const QByteArray& line)
{
    const QList<QByteArray> words = line.simplified().split(' ');
    const QByteArray verb = words.value(0);
    if (verb == "state" && words.size() == 1)
        return {stateLine(), "ok"};
    if (words.size() != 2)
        return {"error: expected a command and one value: " + line.trimmed()};
    const QByteArray problem = apply(verb, words[1]);
    if (!problem.isEmpty())
        return {"error: " + problem};
    return {"ok"};
}

QByteArray ControlChannel::apply(const QByteArray& verb, const QByteArray& argument)
{
    qint64 number = 0;
    SimulatedRig::Vfo vfo = SimulatedRig::VfoA;

    if (verb == "silent")
        return parseSwitch(argument, m_faults.silent) ? QByteArray() : "expected on or off";
    if (verb == "garbage")
        return parseSwitch(argument, m_faults.garbage) ? QByteArray() : "expected on or off";
    if (verb == "slow") {
        if (!parseNumber(argument, number) || number > 3600000)
            return "expected a delay in milliseconds";
        m_faults.slowMs = int(number);
        return {};
    }
    if (verb == "freq-a" || verb == "freq-b") {
        if (!parseNumber(argument, number))
            return "expected a frequency in Hz";
        const bool accepted = verb == "freq-a" ? m_rig.setFreqAHz(number) : m_rig.setFreqBHz(number);
        return accepted ? QByteArray() : "frequency out of range";
    }
    if (verb == "rx" || verb == "tx") {
        if (!parseVfo(argument, vfo))
            return "expected a or b";
        if (verb == "rx")
            m_rig.setRxVfo(vfo);
        else
            m_rig.setTxVfo(vfo);
        return {};
    }
    if (verb == "mode" || verb == "mode-a" || verb == "mode-b") {
        if (!parseNumber(argument, number) || number > 9 || !SimulatedRig::isValidMode(int(number)))
            return "expected a mode number 1-7 or 9";
        if (verb == "mode")
            m_rig.setMode(int(number));
        else
            m_rig.setModeOf(verb == "mode-a" ? SimulatedRig::VfoA : SimulatedRig::VfoB, int(number));
        return {};
    }
    if (verb == "data-a" || verb == "data-b") {
        bool data = false;
        if (!parseSwitch(argument, data))
            return "expected on or off";
        m_rig.setDataOf(verb == "data-a" ? SimulatedRig::VfoA : SimulatedRig::VfoB, data);
        return {};
    }
    if (verb == "echo") {
        bool echo = false;
        if (!parseSwitch(argument, echo))
            return "expected on or off";
        m_rig.setUsbEcho(echo);
        return {};
    }
    if (verb == "ptt") {
        bool transmitting = false;
        if (!parseSwitch(argument, transmitting))
            return "expected on or off";
        m_rig.setTransmitting(transmitting);
        return {};
    }
    if (verb == "power") {
        if (!parseNumber(argument, number) || number > SimulatedRig::maxPower)
            return "expected a power value 0-999";
        m_rig.setPower(int(number));
        return {};
    }
    return "unknown command " + verb;
}
