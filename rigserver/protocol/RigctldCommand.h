#pragma once

#include <QByteArray>
#include <QMetaType>

#include <cstdint>

// One request line for rigctld, with what its reply must look like. Every request except
// the VFO-mode check uses the extended response mode: a reply that starts with the
// command's long name and ends with "RPRT n". Its fields are ';'-separated on one line
// (';' prefix) except for "W", whose fields come on lines of their own ('+' prefix).
struct RigctldCommand {
    enum class Kind {
        CheckVfoMode, // "\chk_vfo": a bare "0" or "1" line
        Record,       // any command answered by one extended record
        Raw,          // "W": rig bytes sent as \0xNN, answered by send_cmd_rx's own format
        DumpState,    // ";\dump_state": a header line, many lines, then "RPRT n"
    };

    Kind kind = Kind::Record;
    QByteArray line;    // what goes on the socket, newline included
    QByteArray name;    // the long name the reply starts with ("get_freq")
    QByteArray rawEcho; // Raw only: the arguments rigctld echoes back ("\0x46\0x41 ;")
};
Q_DECLARE_METATYPE(RigctldCommand)

namespace RigctldCommands {

// The longest custom command rigctld's argument buffer takes with five characters a byte.
inline constexpr int MaxRawCommandBytes = 100;

RigctldCommand checkVfoMode();
// The rig's capabilities; the line after the header is the Hamlib model number rigctld drives.
RigctldCommand dumpState();

// vfoName: "VFOA", "VFOB" or "currVFO". With VFO mode off, rigctld takes no VFO argument
// and the VFO is left out.
RigctldCommand getFreq(bool vfoMode, const QByteArray& vfoName);
RigctldCommand getVfoInfo(const QByteArray& vfoName); // frequency of any VFO without VFO mode
RigctldCommand getVfo();
RigctldCommand getSplit(bool vfoMode);
RigctldCommand getMode(bool vfoMode);

RigctldCommand setFreq(bool vfoMode, const QByteArray& vfoName, std::int32_t freqHz);
RigctldCommand setVfo(const QByteArray& vfoName);
RigctldCommand setSplit(bool vfoMode, const QByteArray& rxVfoName, bool on, const QByteArray& txVfoName);
RigctldCommand setMode(bool vfoMode, const QByteArray& modeName);

// Hamlib's RF power level, 0 to 1 of the rig's full power, and its conversions to and from
// milliwatts at a frequency and mode (mode "NONE" when it is not known). The level is written
// with six decimals, as Hamlib prints it.
RigctldCommand getRfPower(bool vfoMode);
RigctldCommand setRfPower(bool vfoMode, double level);
RigctldCommand power2mW(double level, std::int64_t freqHz, const QByteArray& modeName);
RigctldCommand mW2power(std::uint32_t milliwatts, std::int64_t freqHz, const QByteArray& modeName);

// Every byte as \0xNN, so no byte of the command (newline, space, backslash, ';', zero)
// can end the argument or start another rigctld command.
QByteArray hexEscape(const QByteArray& bytes);

// replyUntilSemicolon: rigctld reads the reply up to ';' (or CR); otherwise it reads
// replyLength bytes. The caller keeps command within MaxRawCommandBytes and non-empty.
RigctldCommand sendRaw(const QByteArray& command, bool replyUntilSemicolon, int replyLength);
// A command the rig answers nothing to: rigctld sends it and reads no reply.
RigctldCommand sendRawNoReply(const QByteArray& command);

} // namespace RigctldCommands
