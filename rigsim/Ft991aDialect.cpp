#include "Ft991aDialect.h"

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

QByteArray Ft991aDialect::infoReply(const QByteArray& name, SimulatedRig::Vfo vfo) const
{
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

QByteArray Ft991aDialect::handle(const QByteArray& command)
{
    if (!command.endsWith(';') || command.size() < 3)
        return command == ";" ? QByteArray() : unknownReply;

    const QByteArray name = command.left(2);
    const QByteArray params = command.mid(2, command.size() - 3);

    if (name == "ID")
        return params.isEmpty() ? QByteArrayLiteral("ID0670;") : unknownReply;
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
        if (params == "0" || params == "1") {
            m_autoInfo = params[0] - '0';
            return {};
        }
        return unknownReply;
    }
    if (name == "IF" || name == "OI") {
        if (!params.isEmpty())
            return unknownReply;
        return infoReply(name, name == "IF" ? SimulatedRig::VfoA : SimulatedRig::VfoB);
    }
    if (name == "FA")
        return handleFrequency(name, params, SimulatedRig::VfoA);
    if (name == "FB")
        return handleFrequency(name, params, SimulatedRig::VfoB);
    if (name == "MD")
        return handleMode(params);
    if (name == "FT") {
        // Answered 0 (VFO A transmits) or 1 (VFO B); set with 2 (VFO A) or 3 (VFO B).
        if (params.isEmpty())
            return "FT" + QByteArray::number(m_rig.txVfo()) + ";";
        if (params != "2" && params != "3")
            return unknownReply;
        m_rig.setTxVfo(params == "2" ? SimulatedRig::VfoA : SimulatedRig::VfoB);
        return {};
    }
    if (name == "VS") {
        if (params.isEmpty())
            return "VS" + QByteArray::number(m_rig.rxVfo()) + ";";
        if (params != "0" && params != "1")
            return unknownReply;
        const bool split = m_rig.split();
        const SimulatedRig::Vfo vfo = params == "0" ? SimulatedRig::VfoA : SimulatedRig::VfoB;
        m_rig.setRxVfo(vfo);
        m_rig.setTxVfo(split ? SimulatedRig::other(vfo) : vfo);
        return {};
    }
    if (name == "AB" || name == "BA") {
        // Copies one VFO's frequency and mode to the other.
        if (!params.isEmpty())
            return unknownReply;
        const SimulatedRig::Vfo from = name == "AB" ? SimulatedRig::VfoA : SimulatedRig::VfoB;
        const SimulatedRig::Vfo to = SimulatedRig::other(from);
        m_rig.setFreqHz(to, m_rig.freqHz(from));
        m_rig.setModeOf(to, m_rig.modeOf(from));
        m_rig.setDataOf(to, m_rig.dataOf(from));
        return {};
    }
    if (name == "PC") {
        if (params.isEmpty())
            return "PC" + zeroPadded(m_rig.power(), 3) + ";";
        const int watts = params.toInt();
        if (params.size() != 3 || !allDigits(params) || watts < minOutputPower || watts > maxOutputPower)
            return unknownReply;
        m_rig.setPower(watts);
        return {};
    }
    if (name == "TX") {
        // Answered 0 (receiving) or 1 (transmitting at CAT's request); set with 0 or 1.
        if (params.isEmpty())
            return m_rig.transmitting() ? QByteArrayLiteral("TX1;") : QByteArrayLiteral("TX0;");
        if (params != "0" && params != "1")
            return unknownReply;
        m_rig.setTransmitting(params == "1");
        return {};
    }
    if (name == "SH" || name == "NA") {
        // The receive filter of the main band (0): its width number (00-21) and whether the
        // narrow filter is on. Kept, not simulated.
        if (params.isEmpty() || params[0] != '0')
            return unknownReply;
        if (name == "SH") {
            if (params.size() == 1)
                return "SH0" + zeroPadded(m_filterWidth, 2) + ";";
            if (params.size() != 3 || !allDigits(params.mid(1)) || params.mid(1).toInt() > 21)
                return unknownReply;
            m_filterWidth = params.mid(1).toInt();
            return {};
        }
        if (params.size() == 1)
            return m_narrow ? QByteArrayLiteral("NA01;") : QByteArrayLiteral("NA00;");
        if (params != "00" && params != "01")
            return unknownReply;
        m_narrow = params == "01";
        return {};
    }
    if (name == "EX")
        return handleMenu(params);
    return unknownReply;
}

QByteArray Ft991aDialect::handleFrequency(const QByteArray& name, const QByteArray& params, SimulatedRig::Vfo vfo)
{
    if (params.isEmpty())
        return name + zeroPadded(m_rig.freqHz(vfo), 9) + ";";
    if (params.size() != 9 || !allDigits(params))
        return unknownReply;
    m_rig.setFreqHz(vfo, params.toLongLong());
    return {};
}

QByteArray Ft991aDialect::handleMode(const QByteArray& params)
{
    // Only the main band (0): VFO A.
    if (params.isEmpty() || params[0] != '0')
        return unknownReply;
    if (params.size() == 1) {
        const SimulatedRig::Vfo vfo = SimulatedRig::VfoA;
        return QByteArray("MD0") + modeCharacter(m_rig.modeOf(vfo), m_rig.dataOf(vfo)) + ";";
    }
    int mode = 0;
    bool data = false;
    if (params.size() != 2 || !modeFromCharacter(params[1], mode, data))
        return unknownReply;
    m_rig.setModeOf(SimulatedRig::VfoA, mode);
    m_rig.setDataOf(SimulatedRig::VfoA, data);
    return {};
}

QByteArray Ft991aDialect::handleMenu(const QByteArray& params)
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
