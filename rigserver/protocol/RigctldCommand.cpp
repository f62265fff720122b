/*
 * Builds the request lines the server writes to rigctld, each paired with the long name its reply
 * starts with, so that the reply parser can match each reply to its request. Record requests get
 * the ';' extended-response prefix and a newline. Commands that take a VFO add its name only when
 * VFO mode is on. Raw rig bytes are hex-escaped and sent with '+W', and the echoed arguments are
 * kept so that the parser can find them in the reply.
 */
#include "rigserver/protocol/RigctldCommand.h"

namespace RigctldCommands {
namespace {

RigctldCommand record(const QByteArray& text, const QByteArray& name)
{
    RigctldCommand command;
    command.kind = RigctldCommand::Kind::Record;
    // For example, text "f VFOA" becomes ";f VFOA\n", where the leading ';' asks rigctld for the
    // extended response with ';' between the fields.
    command.line = ';' + text + '\n';
    command.name = name;
    return command;
}

QByteArray withVfo(bool vfoMode, const QByteArray& letter, const QByteArray& vfoName)
{
    // With VFO mode off, rigctld reads no VFO argument, so the name is dropped: ("F", "VFOA")
    // gives "F", and "F VFOA" in VFO mode.
    return vfoMode ? letter + ' ' + vfoName : letter;
}

} // namespace

RigctldCommand checkVfoMode()
{
    RigctldCommand command;
    command.kind = RigctldCommand::Kind::CheckVfoMode;
    // There is no ';' prefix, so the reply is a bare line, which the parser tells apart from
    // records.
    command.line = "\\chk_vfo\n";
    command.name = "chk_vfo";
    return command;
}

RigctldCommand dumpState()
{
    RigctldCommand command;
    command.kind = RigctldCommand::Kind::DumpState;
    command.line = ";\\dump_state\n";
    command.name = "dump_state";
    return command;
}

RigctldCommand getFreq(bool vfoMode, const QByteArray& vfoName)
{
    return record(withVfo(vfoMode, "f", vfoName), "get_freq");
}

RigctldCommand getVfoInfo(const QByteArray& vfoName)
{
    return record("\\get_vfo_info " + vfoName, "get_vfo_info");
}

// get_vfo and set_vfo never take a VFO argument, in VFO mode or not.
RigctldCommand getVfo()
{
    return record("v", "get_vfo");
}

RigctldCommand getSplit(bool vfoMode)
{
    return record(withVfo(vfoMode, "s", "currVFO"), "get_split_vfo");
}

RigctldCommand getMode(bool vfoMode)
{
    return record(withVfo(vfoMode, "m", "currVFO"), "get_mode");
}

RigctldCommand setFreq(bool vfoMode, const QByteArray& vfoName, std::int32_t freqHz)
{
    // For example, VFO mode on, "VFOB" and 14074000 give ";F VFOB 14074000\n".
    return record(withVfo(vfoMode, "F", vfoName) + ' ' + QByteArray::number(freqHz), "set_freq");
}

RigctldCommand setVfo(const QByteArray& vfoName)
{
    return record("V " + vfoName, "set_vfo");
}

RigctldCommand setSplit(bool vfoMode, const QByteArray& rxVfoName, bool on, const QByteArray& txVfoName)
{
    return record(withVfo(vfoMode, "S", rxVfoName) + (on ? " 1 " : " 0 ") + txVfoName, "set_split_vfo");
}

RigctldCommand setMode(bool vfoMode, const QByteArray& modeName)
{
    // Passband -1 keeps the filter the operator has chosen.
    return record(withVfo(vfoMode, "M", "currVFO") + ' ' + modeName + " -1", "set_mode");
}

RigctldCommand getRfPower(bool vfoMode)
{
    return record(withVfo(vfoMode, "l", "currVFO") + " RFPOWER", "get_level");
}

RigctldCommand setRfPower(bool vfoMode, double level)
{
    // A level of 0.5 is written as "0.500000".
    return record(withVfo(vfoMode, "L", "currVFO") + " RFPOWER " + QByteArray::number(level, 'f', 6), "set_level");
}

// power2mW and mW2power take no VFO, in VFO mode or not.
RigctldCommand power2mW(double level, std::int64_t freqHz, const QByteArray& modeName)
{
    return record("\\power2mW " + QByteArray::number(level, 'f', 6) + ' ' + QByteArray::number(freqHz) + ' ' + modeName,
                  "power2mW");
}

RigctldCommand mW2power(std::uint32_t milliwatts, std::int64_t freqHz, const QByteArray& modeName)
{
    return record("\\mW2power " + QByteArray::number(milliwatts) + ' ' + QByteArray::number(freqHz) + ' ' + modeName,
                  "mW2power");
}

QByteArray hexEscape(const QByteArray& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    QByteArray text;
    // Each byte becomes five characters, a backslash, '0', 'x' and two hex digits, so 0x0A becomes
    // "\0x0A".
    text.reserve(bytes.size() * 5);
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += "\\0x";
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

RigctldCommand sendRaw(const QByteArray& command, bool replyUntilSemicolon, int replyLength)
{
    RigctldCommand raw;
    raw.kind = RigctldCommand::Kind::Raw;
    // rawEcho is also what the parser searches for in the reply line: "FA;" until semicolon gives
    // "\0x46\0x41\0x3B ;".
    raw.rawEcho = hexEscape(command) + ' ' + (replyUntilSemicolon ? QByteArray(";") : QByteArray::number(replyLength));
    // With '+' rather than ';': when the rig answers a "W" request with nothing (Hamlib's
    // dummy rig, a backend without raw commands), rigctld leaves that request's separator in
    // place for all its clients, and a ';' there breaks other programs' replies.
    raw.line = "+W " + raw.rawEcho + '\n';
    raw.name = "send_cmd_rx";
    return raw;
}

RigctldCommand sendRawNoReply(const QByteArray& command)
{
    // With reply length 0, rigctld reads no bytes back from the rig.
    return sendRaw(command, false, 0);
}

} // namespace RigctldCommands
