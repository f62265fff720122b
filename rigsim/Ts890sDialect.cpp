/*
 * Answers the TS-890S's CAT commands on the simulated rig: answer handles the commands this rig
 * treats differently and passes every other one to Ts2000Dialect::answer. A table maps each mode
 * character to a mode and a data flag, and modeCharacter and modeFromCharacter search it both ways
 * for MD, OM, SF and IF. Reads return the answer text. Sets change m_rig and return an empty
 * answer, and parameters of the wrong shape get unknownReply.
 */
#include "Ts890sDialect.h"

namespace {

struct ModeCharacter {
    char character;
    int mode;
    bool data;
};
// PSK (A) and PSK-R (B) are not simulated.
constexpr ModeCharacter modeCharacters[] = {
    {'1', SimulatedRig::Lsb, false},       {'2', SimulatedRig::Usb, false},        {'3', SimulatedRig::Cw, false},
    {'4', SimulatedRig::Fm, false},        {'5', SimulatedRig::Am, false},         {'6', SimulatedRig::Fsk, false},
    {'7', SimulatedRig::CwReverse, false}, {'9', SimulatedRig::FskReverse, false}, {'C', SimulatedRig::Lsb, true},
    {'D', SimulatedRig::Usb, true},        {'E', SimulatedRig::Fm, true},          {'F', SimulatedRig::Am, true},
};

} // namespace

Ts890sDialect::Ts890sDialect(SimulatedRig& rig, Quirks quirks) : Ts2000Dialect(rig, quirks, "ID024;", "024") {}

// The first entry matching both mode and flag wins, so (Usb, true) gives 'D'. A pair with no entry
// retries without the flag, so (Cw, true) gives '3'. A mode absent from the table gives '2'.
char Ts890sDialect::modeCharacter(int mode, bool data)
{
    for (const ModeCharacter& entry : modeCharacters) {
        if (entry.mode == mode && entry.data == data)
            return entry.character;
    }
    // A data flag on a mode without a data variant (CW, FSK) does not show.
    return data ? modeCharacter(mode, false) : '2';
}

// For a character not in the table, such as 'A' or '8', mode and data are left untouched and false
// is returned; callers then answer unknownReply.
bool Ts890sDialect::modeFromCharacter(char character, int& mode, bool& data)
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

char Ts890sDialect::modeCharacterOf(SimulatedRig::Vfo vfo) const
{
    return modeCharacter(m_rig.modeOf(vfo), m_rig.dataOf(vfo));
}

QByteArray Ts890sDialect::infoReply() const
{
    // Column 30 is '0' and the offset's sign is a blank whichever VFO receives; only the frequency
    // and mode follow the receiving VFO.
    return Ts2000Dialect::infoReply(m_rig.rxVfo(), " 0000", '0', modeCharacterOf(m_rig.rxVfo()));
}

QByteArray Ts890sDialect::answer(const QByteArray& name, const QByteArray& params)
{
    if (name == "MD" || name == "OM")
        return answerMode(name, params);
    if (name == "TB")
        return answerSplit(params);
    if (name == "SF")
        return answerVfoFrequencyAndMode(params);
    if (name == "EC")
        return answerPanelKey(PanelKey::SwitchVfo, params);
    if (name == "VV")
        return answerPanelKey(PanelKey::CopyVfo, params);
    // Only "TX2;" is handled here; any other TX parameter falls through to the TS-2000's handling.
    if (name == "TX" && params == "2") { // keyed for the antenna tuner
        m_rig.setTransmitting(true);
        return {};
    }
    // Unlike the TS-2000's clamping, a value outside 5-100 is refused and the power is left as it
    // was.
    if (name == "PC")
        return answerOutputPower(params, {minOutputPower, maxOutputPower, OutOfRange::Refuse});
    // Answered here so that EX048 never reaches the TS-2000's power menu item.
    if (name == "SA" || name == "EX")
        return unknownReply;
    return Ts2000Dialect::answer(name, params);
}

QByteArray Ts890sDialect::answerMode(const QByteArray& name, const QByteArray& params)
{
    // MD: the receiving VFO's mode. OM0: the same; OM1: the other VFO's, read only. A set of
    // either changes the VFO in use: the transmitting one while split and keyed.
    const bool om = name == "OM";
    // "OM;" or "OM2;" is refused before params[0] is used below.
    if (om && (params.isEmpty() || (params[0] != '0' && params[0] != '1')))
        return unknownReply;
    const QByteArray value = om ? params.mid(1) : params;
    if (value.isEmpty()) {
        // Example: "OM1;" with VFO A receiving reads VFO B and answers "OM1" plus B's mode
        // character plus ';'.
        const SimulatedRig::Vfo vfo = om && params[0] == '1' ? SimulatedRig::other(m_rig.rxVfo()) : m_rig.rxVfo();
        return name + (om ? params.left(1) : QByteArray()) + modeCharacterOf(vfo) + ";";
    }
    int mode = 0;
    bool data = false;
    if (value.size() != 1 || !modeFromCharacter(value[0], mode, data))
        return unknownReply;
    // Example: in split with VFO B transmitting and the rig keyed, "MDD;" makes VFO B USB with
    // data; unkeyed, it changes the receiving VFO.
    const SimulatedRig::Vfo vfo = m_rig.split() && m_rig.transmitting() ? m_rig.txVfo() : m_rig.rxVfo();
    m_rig.setModeOf(vfo, mode);
    m_rig.setDataOf(vfo, data);
    return {};
}

QByteArray Ts890sDialect::answerSplit(const QByteArray& params)
{
    if (params.isEmpty())
        return m_rig.split() ? QByteArrayLiteral("TB1;") : QByteArrayLiteral("TB0;");
    if (params != "0" && params != "1")
        return unknownReply;
    // TB1 makes the VFO other than the receiving one transmit, TB0 the receiving one; the read
    // above takes split back from m_rig.split().
    m_rig.setTxVfo(params == "1" ? SimulatedRig::other(m_rig.rxVfo()) : m_rig.rxVfo());
    return {};
}

QByteArray Ts890sDialect::answerVfoFrequencyAndMode(const QByteArray& params)
{
    // "SF0;" reads VFO A, "SF1;" VFO B: the VFO digit, 11 frequency digits, the mode character.
    if (params.isEmpty() || (params[0] != '0' && params[0] != '1'))
        return unknownReply;
    const SimulatedRig::Vfo vfo = params[0] == '0' ? SimulatedRig::VfoA : SimulatedRig::VfoB;
    if (params.size() == 1)
        return "SF" + params + zeroPadded(m_rig.freqHz(vfo), 11) + modeCharacterOf(vfo) + ";";
    int mode = 0;
    bool data = false;
    const QByteArray freq = params.mid(1, 11);
    // Example: "SF1000140740002;" has params "1", "00014074000" and '2', 13 characters, and sets
    // VFO B to 14074000 Hz USB without data.
    if (params.size() != 13 || !allDigits(freq) || !modeFromCharacter(params[12], mode, data))
        return unknownReply;
    m_rig.setFreqHz(vfo, freq.toLongLong());
    m_rig.setModeOf(vfo, mode);
    m_rig.setDataOf(vfo, data);
    return {};
}

QByteArray Ts890sDialect::answerPanelKey(PanelKey key, const QByteArray& params)
{
    // "EC0;" or "VV1;" is refused; only the bare command presses the key.
    if (!params.isEmpty())
        return unknownReply;
    press(key);
    return {};
}
