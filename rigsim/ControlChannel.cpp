/*
 * Turns one control line into a verb and a single value, applies it to the simulated rig, the
 * fault settings or the dialect, and returns the lines to print back. execute splits the line and
 * checks the word count, and apply dispatches by verb to a helper. Each helper returns an empty
 * array on success or the reason for refusal, which execute turns into "ok" or "error: ..." lines.
 * The rig and fault settings are held by reference and changed in place.
 */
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
    // toLongLong accepts a leading sign, so signed text is refused here; callers then need to
    // check only an upper bound.
    return ok && !argument.startsWith('+') && !argument.startsWith('-');
}

char vfoLetter(SimulatedRig::Vfo vfo)
{
    return vfo == SimulatedRig::VfoA ? 'a' : 'b';
}

} // namespace

ControlChannel::ControlChannel(SimulatedRig& rig, FaultMode& faults, RigDialect* dialect)
    : m_rig(rig), m_faults(faults), m_dialect(dialect)
{
}

QByteArray ControlChannel::stateLine() const
{
    // Power is zero-padded to three digits, so 50 prints as "050"; modes print as their numbers.
    return "freq-a=" + QByteArray::number(m_rig.freqAHz()) + " freq-b=" + QByteArray::number(m_rig.freqBHz())
           + " rx=" + vfoLetter(m_rig.rxVfo()) + " tx=" + vfoLetter(m_rig.txVfo())
           + " mode-a=" + QByteArray::number(m_rig.modeOf(SimulatedRig::VfoA))
           + " mode-b=" + QByteArray::number(m_rig.modeOf(SimulatedRig::VfoB))
           + " power=" + QByteArray::number(m_rig.power()).rightJustified(3, '0')
           + " data-a=" + (m_rig.dataOf(SimulatedRig::VfoA) ? '1' : '0')
           + " data-b=" + (m_rig.dataOf(SimulatedRig::VfoB) ? '1' : '0') + " ptt=" + (m_rig.transmitting() ? '1' : '0')
           + " echo=" + (m_rig.usbEcho() ? '1' : '0');
}

QList<QByteArray> ControlChannel::execute(const QByteArray& line)
{
    // simplified() trims and collapses whitespace, so "  freq-a   14074000 " splits into exactly
    // two words.
    const QList<QByteArray> words = line.simplified().split(' ');
    const QByteArray verb = words.value(0);
    // Only "state" takes no value; "state x" falls through and is refused as an unknown command.
    if (verb == "state" && words.size() == 1)
        return {stateLine(), "ok"};
    if (words.size() != 2)
        return {"error: expected a command and one value: " + line.trimmed()};
    // An empty result means the change was made.
    const QByteArray problem = apply(verb, words[1]);
    if (!problem.isEmpty())
        return {"error: " + problem};
    return {"ok"};
}

QByteArray ControlChannel::apply(const QByteArray& verb, const QByteArray& argument)
{
    qint64 number = 0;
    if (verb == "silent")
        return parseSwitch(argument, m_faults.silent) ? QByteArray() : "expected on or off";
    if (verb == "garbage")
        return parseSwitch(argument, m_faults.garbage) ? QByteArray() : "expected on or off";
    if (verb == "slow") {
        // The one-hour bound keeps the later conversion to int in range.
        if (!parseNumber(argument, number) || number > 3600000)
            return "expected a delay in milliseconds";
        m_faults.slowMs = int(number);
        return {};
    }
    if (verb == "freq-a" || verb == "freq-b") {
        if (!parseNumber(argument, number))
            return "expected a frequency in Hz";
        // Range checks are left to the rig's setters; a false return becomes the error.
        const bool accepted = verb == "freq-a" ? m_rig.setFreqAHz(number) : m_rig.setFreqBHz(number);
        return accepted ? QByteArray() : "frequency out of range";
    }
    if (verb == "rx" || verb == "tx")
        return applyVfo(verb, argument);
    if (verb == "mode" || verb == "mode-a" || verb == "mode-b")
        return applyMode(verb, argument);
    if (verb == "data-a" || verb == "data-b" || verb == "echo" || verb == "ptt")
        return applySwitch(verb, argument);
    if (verb == "power") {
        if (!parseNumber(argument, number) || number > SimulatedRig::maxPower)
            return "expected a power value 0-999";
        m_rig.setPower(int(number));
        return {};
    }
    if (verb == "press")
        return press(argument);
    return "unknown command " + verb;
}

QByteArray ControlChannel::applyVfo(const QByteArray& verb, const QByteArray& argument)
{
    SimulatedRig::Vfo vfo = SimulatedRig::VfoA;
    if (!parseVfo(argument, vfo))
        return "expected a or b";
    if (verb == "tx") {
        m_rig.setTxVfo(vfo);
        return {};
    }
    // Without a dialect either VFO may receive; with one, the dialect decides whether B can.
    if (m_dialect && !m_dialect->canReceiveOn(vfo))
        return "this rig receives on VFO A only";
    m_rig.setRxVfo(vfo);
    return {};
}

QByteArray ControlChannel::applyMode(const QByteArray& verb, const QByteArray& argument)
{
    qint64 number = 0;
    // Bounding to 9 before the cast stops a large number from wrapping into a valid mode during
    // the int conversion.
    if (!parseNumber(argument, number) || number > 9 || !SimulatedRig::isValidMode(int(number)))
        return "expected a mode number 1-7 or 9";
    if (verb == "mode")
        m_rig.setMode(int(number));
    else
        m_rig.setModeOf(verb == "mode-a" ? SimulatedRig::VfoA : SimulatedRig::VfoB, int(number));
    return {};
}

QByteArray ControlChannel::applySwitch(const QByteArray& verb, const QByteArray& argument)
{
    bool on = false;
    if (!parseSwitch(argument, on))
        return "expected on or off";
    // apply routes only data-a, data-b, echo and ptt here, so the final branch handles ptt.
    if (verb == "data-a" || verb == "data-b")
        m_rig.setDataOf(verb == "data-a" ? SimulatedRig::VfoA : SimulatedRig::VfoB, on);
    else if (verb == "echo")
        m_rig.setUsbEcho(on);
    else
        m_rig.setTransmitting(on);
    return {};
}

QByteArray ControlChannel::press(const QByteArray& argument)
{
    // The key's effect depends on the rig's dialect, so press is refused without one.
    if (!m_dialect)
        return "no rig dialect to press a key of";
    if (argument == "a/b")
        m_dialect->press(RigDialect::PanelKey::SwitchVfo);
    else if (argument == "a=b")
        m_dialect->press(RigDialect::PanelKey::CopyVfo);
    else
        return "expected a/b or a=b";
    return {};
}
