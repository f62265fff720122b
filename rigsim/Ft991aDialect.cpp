#include "Ft991aDialect.h"

namespace {

struct ModeCharacter {
    char character;
    int mode;
    bool data;
};
// The first entry for a mode and data flag is the one the rig reports.
constexpr ModeCharacter modeCharacters[] = {
    {'1', SimulatedRig::Lsb, false},
    {'2', SimulatedRig::Usb, false},
    {'3', SimulatedRig::Cw, false},
    {'4', SimulatedRig::Fm, false},
    {'5', SimulatedRig::Am, false},
    {'6', SimulatedRig::Fsk, false},
    {'7', SimulatedRig::CwReverse, false},
    {'8', SimulatedRig::Lsb, true},
    {'9', SimulatedRig::FskReverse, false},
    {'A', SimulatedRig::Fm, true},
    {'C', SimulatedRig::Usb, true},
    // FM-N, AM-N and C4FM are kept as FM and AM.
    {'B', SimulatedRig::Fm, false},
    {'D', SimulatedRig::Am, false},
    {'E', SimulatedRig::Fm, false},
};

} // namespace

Ft991aDialect::Ft991aDialect(SimulatedRig& rig, Quirks quirks) : TextDialect(rig, quirks, "ID0670;", "01") {}

char Ft991aDialect::modeCharacter(int mode, bool data)
{
    for (const ModeCharacter& entry : modeCharacters) {
        if (entry.mode == mode && entry.data == data)
            return entry.character;
    }
    // A data flag on a mode without a data variant here (AM) does not show.
    return data ? modeCharacter(mode, false) : '2';
}

bool Ft991aDialect::modeFromCharacter(char character, int& mode, bool& data)
{
    for (const ModeCharacter& entry : modeCharacters) {
        if (entry.character == character) {
            mode = entry.mode;
            data = entry.data;
            return true;
        }
    }
    return false;
}

void Ft991aDialect::press(PanelKey key)
{
    // The A>B key copies VFO A to B whichever VFO receives.
    if (key == PanelKey::CopyVfo)
        m_rig.copyVfo(SimulatedRig::VfoA, SimulatedRig::VfoB);
    else if (hasVfoSelect())
        RigDialect::press(key);
    else
        m_rig.exchangeVfos();
}

bool Ft991aDialect::canReceiveOn(SimulatedRig::Vfo vfo) const
{
    return hasVfoSelect() || vfo == SimulatedRig::VfoA;
}

QByteArray Ft991aDialect::answer(const QByteArray& name, const QByteArray& params)
{
    if (name == "IF" || (name == "OI" && hasVfoSelect()))
        return answerInfo(name, params);
    if (name == "FA" || name == "FB")
        return answerFrequency(name, params);
    if (name == "MD")
        return answerMode(params);
    if (name == "FT")
        return answerTransmitVfo(params);
    if (name == "VS" && hasVfoSelect())
        return answerVfoSelect(params);
    if (name == "AB" || name == "BA" || name == "SV")
        return answerVfoCopy(name, params);
    if (name == "PC")
        return answerOutputPower(params, {minOutputPower, maxOutputPower, OutOfRange::Refuse});
    if (name == "TX")
        return answerTransmit(params);
    if (name == "SH" || name == "NA")
        return answerFilter(name, params);
    if (name == "EX")
        return answerMenu(params);
    return unknownReply;
}

QByteArray Ft991aDialect::answerInfo(const QByteArray& name, const QByteArray& params) const
{
    if (!params.isEmpty())
        return unknownReply;
    const SimulatedRig::Vfo vfo = name == "IF" ? SimulatedRig::VfoA : SimulatedRig::VfoB;
    QByteArray reply = name;
    reply += "001";                                               // memory channel
    reply += zeroPadded(m_rig.freqHz(vfo), 9);                    // frequency
    reply += "+0000";                                             // clarifier offset
    reply += "0";                                                 // receive clarifier off
    reply += "0";                                                 // transmit clarifier off
    reply += modeCharacter(m_rig.modeOf(vfo), m_rig.dataOf(vfo)); // mode
    reply += "0";                                                 // VFO, not memory
    reply += "0";                                                 // tone off
    reply += "00";                                                // fixed
    reply += "0";                                                 // simplex
    reply += ";";
    return reply;
}

QByteArray Ft991aDialect::answerFrequency(const QByteArray& name, const QByteArray& params)
{
    const SimulatedRig::Vfo vfo = name == "FA" ? SimulatedRig::VfoA : SimulatedRig::VfoB;
    if (params.isEmpty())
        return name + zeroPadded(m_rig.freqHz(vfo), 9) + ";";
    if (params.size() != 9 || !allDigits(params))
        return unknownReply;
    m_rig.setFreqHz(vfo, params.toLongLong());
    return {};
}

QByteArray Ft991aDialect::answerMode(const QByteArray& params)
{
    // Only the main band (0): VFO A.
    if (params.isEmpty() || params[0] != '0')
        return unknownReply;
    const SimulatedRig::Vfo vfo = SimulatedRig::VfoA;
    if (params.size() == 1)
        return QByteArray("MD0") + modeCharacter(m_rig.modeOf(vfo), m_rig.dataOf(vfo)) + ";";
    int mode = 0;
    bool data = false;
    if (params.size() != 2 || !modeFromCharacter(params[1], mode, data))
        return unknownReply;
    m_rig.setModeOf(vfo, mode);
    m_rig.setDataOf(vfo, data);
    return {};
}

QByteArray Ft991aDialect::answerTransmitVfo(const QByteArray& params)
{
    // Answered 0 (VFO A transmits) or 1 (VFO B); set with 2 (VFO A) or 3 (VFO B).
    if (params.isEmpty())
        return "FT" + QByteArray::number(m_rig.txVfo()) + ";";
    if (params != "2" && params != "3")
        return unknownReply;
    m_rig.setTxVfo(params == "2" ? SimulatedRig::VfoA : SimulatedRig::VfoB);
    return {};
}

QByteArray Ft991aDialect::answerVfoSelect(const QByteArray& params)
{
    if (params.isEmpty())
        return "VS" + QByteArray::number(m_rig.rxVfo()) + ";";
    if (params != "0" && params != "1")
        return unknownReply;
    m_rig.receiveOn(params == "0" ? SimulatedRig::VfoA : SimulatedRig::VfoB);
    return {};
}

QByteArray Ft991aDialect::answerVfoCopy(const QByteArray& name, const QByteArray& params)
{
    // AB and BA copy one VFO's frequency and mode to the other; SV exchanges them.
    if (!params.isEmpty())
        return unknownReply;
    if (name == "SV")
        m_rig.exchangeVfos();
    else if (name == "AB")
        m_rig.copyVfo(SimulatedRig::VfoA, SimulatedRig::VfoB);
    else
        m_rig.copyVfo(SimulatedRig::VfoB, SimulatedRig::VfoA);
    return {};
}

QByteArray Ft991aDialect::answerTransmit(const QByteArray& params)
{
    // Answered 0 (receiving) or 1 (transmitting at CAT's request); set with 0 or 1.
    if (params.isEmpty())
        return m_rig.transmitting() ? QByteArrayLiteral("TX1;") : QByteArrayLiteral("TX0;");
    if (params != "0" && params != "1")
        return unknownReply;
    m_rig.setTransmitting(params == "1");
    return {};
}

QByteArray Ft991aDialect::answerFilter(const QByteArray& name, const QByteArray& params)
{
    // The receive filter of the main band (0): its width number (00-21) and whether the
    // narrow filter is on. Kept, not simulated.
    if (params.isEmpty() || params[0] != '0')
        return unknownReply;
    const QByteArray value = params.mid(1);
    if (name == "SH") {
        if (value.isEmpty())
            return "SH0" + zeroPadded(m_filterWidth, 2) + ";";
        if (value.size() != 2 || !allDigits(value) || value.toInt() > 21)
            return unknownReply;
        m_filterWidth = value.toInt();
        return {};
    }
    if (value.isEmpty())
        return m_narrow ? QByteArrayLiteral("NA01;") : QByteArrayLiteral("NA00;");
    if (value != "0" && value != "1")
        return unknownReply;
    m_narrow = value == "1";
    return {};
}

QByteArray Ft991aDialect::answerMenu(const QByteArray& params)
{
    // Only the CAT time-out menu item (032, one digit) is simulated.
    if (!params.startsWith("032"))
        return unknownReply;
    const QByteArray value = params.mid(3);
    if (value.isEmpty())
        return "EX032" + QByteArray::number(m_catTimeOut) + ";";
    if (value.size() != 1 || value[0] < '0' || value[0] > '3')
        return unknownReply;
    m_catTimeOut = value[0] - '0';
    return {};
}
