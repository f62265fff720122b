/*
 * Polls an FT-991 and writes to it with raw CAT bytes sent through rigctld. A probe round sends
 * only "IF;". A full round sends "IF;OI;VS;FT;" in one request and expects a reply of fixed total
 * length, which the callback cuts at fixed offsets to fill the reading and remember both VFOs'
 * mode characters. settleRound copies the receiving VFO into m_selectedRx. writeMode relies on
 * that and on m_modeA to choose its CAT sequence, and mode names without a character of their own
 * go through Hamlib's set-mode.
 */
#include "rigserver/drivers/Ft991CatDriver.h"

#include "rigserver/protocol/RigReadingParse.h"
#include "rigserver/protocol/RigStateMapping.h"
#include "rigserver/protocol/RigctldCommand.h"
#include "rigserver/protocol/RigctldReply.h"
#include "rigserver/protocol/RigctldRequests.h"

#include <optional>

namespace {

// "IF001014074000+000000C00000;": memory channel (3), frequency (9), clarifier (5), its two
// switches, the mode character, VFO or memory, tone (3), shift, ';'.
constexpr int InfoLength = 28;
constexpr int SwitchLength = 4; // "VS0;", "FT1;"
// The answers arrive in this order, so a reply is cut at offsets 0, 28, 56 and 60.
const QByteArray readRound = QByteArrayLiteral("IF;OI;VS;FT;");

struct Info {
    std::int64_t freqHz = 0;
    char mode = 0;
};

std::optional<Info> parseInfo(const QByteArray& reply, const QByteArray& head)
{
    // In "IF001014074000+000000C00000;", bytes 5 to 13 hold "014074000", which gives 14074000 Hz,
    // and byte 21 holds 'C', the mode character.
    if (reply.size() != InfoLength || !reply.startsWith(head) || !reply.endsWith(';'))
        return std::nullopt;
    const QByteArray freq = reply.mid(5, 9);
    for (char c : freq) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    return Info{freq.toLongLong(), reply.at(21)};
}

// "VS0;"/"FT1;": the VFO the switch names (0: A, 1: B).
Vfo parseSwitch(const QByteArray& reply, const QByteArray& head)
{
    if (reply.size() != SwitchLength || !reply.startsWith(head) || !reply.endsWith(';'))
        return Vfo::Unknown;
    // Any third byte other than '0' or '1' gives Unknown, which startRound treats as a failed
    // round.
    return reply.at(2) == '0' ? Vfo::A : reply.at(2) == '1' ? Vfo::B : Vfo::Unknown;
}

struct ModeCharacter {
    char character;
    const char* name;
};
// As Hamlib 4.5 names them; the first entry of a character is the name read.
const ModeCharacter modeCharacters[] = {
    {'1', "LSB"},   {'2', "USB"}, {'3', "CW"},     {'4', "FM"},    {'5', "AM"},
    {'6', "RTTY"},  {'7', "CWR"}, {'8', "PKTLSB"}, {'9', "RTTYR"}, {'A', "FM-D"},
    {'A', "PKTFM"}, {'B', "FMN"}, {'C', "PKTUSB"}, {'D', "AMN"},   {'E', "C4FM"},
};

} // namespace

QByteArray Ft991CatDriver::modeName(char character)
{
    // The first entry wins, so 'A' reads as "FM-D", while modeCharacter maps both "FM-D" and
    // "PKTFM" to 'A'.
    for (const ModeCharacter& mode : modeCharacters) {
        if (mode.character == character)
            return mode.name;
    }
    return {};
}

char Ft991CatDriver::modeCharacter(const QByteArray& hamlibName)
{
    for (const ModeCharacter& mode : modeCharacters) {
        if (hamlibName == mode.name)
            return mode.character;
    }
    return 0;
}

void Ft991CatDriver::startRound(PollRound& round, PollRequests& requests)
{
    const QByteArray ask = round.probe ? QByteArrayLiteral("IF;") : readRound;
    // A probe expects 28 bytes, and a full round expects 2 × 28 + 2 × 4 = 64 bytes.
    const int length = round.probe ? InfoLength : 2 * InfoLength + 2 * SwitchLength;
    requests.ask(RigctldCommands::sendRaw(ask, false, length), [this, &requests, length](PollRound& round,
                                                                                         const RigctldReply& reply) {
        const QByteArray answer = reply.rigReply;
        // The exact length check comes before any slicing, so a short answer or one with extra
        // bytes never reaches the parsers.
        if (!reply.ok() || !reply.hasRigReply || answer.size() != length)
            return requests.fail(round, reply, true);
        const std::optional<Info> a = parseInfo(answer.left(InfoLength), "IF");
        if (!a)
            return requests.fail(round, reply, true);
        // The rig counts as heard once "IF" parses, even if the rest of a full round then fails.
        requests.heard();
        round.reading.freqAHz = a->freqHz;
        if (round.probe)
            return;
        const std::optional<Info> b = parseInfo(answer.mid(InfoLength, InfoLength), "OI");
        const Vfo rx = parseSwitch(answer.mid(2 * InfoLength, SwitchLength), "VS");
        const Vfo tx = parseSwitch(answer.mid(2 * InfoLength + SwitchLength, SwitchLength), "FT");
        if (!b || rx == Vfo::Unknown || tx == Vfo::Unknown)
            return requests.fail(round, reply, true);
        round.reading.freqBHz = b->freqHz;
        round.reading.rx = rx;
        round.reading.tx = tx;
        m_modeA = a->mode;
        m_modeB = b->mode;
        // The reported mode belongs to the receiving VFO: B's character when VS names B, otherwise
        // A's.
        round.reading.rigMode = RigStateMapping::rigModeFromName(modeName(rx == Vfo::B ? b->mode : a->mode));
    });
}

void Ft991CatDriver::settleRound(PollRound& round, const RigReading&)
{
    // This keeps m_selectedRx in step with the rig, so writeMode targets the VFO the rig last
    // reported as receiving.
    m_selectedRx = round.reading.rx;
}

quint64 Ft991CatDriver::sendRaw(const QByteArray& catBytes)
{
    return m_rigctld.send(RigctldCommands::sendRawNoReply(catBytes), {});
}

quint64 Ft991CatDriver::writeFreq(Vfo vfo, std::int32_t freqHz, const RigReading&)
{
    // For example, 7074000 Hz on VFO A becomes "FA007074000;".
    return sendRaw(QByteArray(vfo == Vfo::B ? "FB" : "FA") + QByteArray::number(freqHz).rightJustified(9, '0') + ';');
}

quint64 Ft991CatDriver::selectVfo(Vfo rx, Vfo tx)
{
    return setVfos(rx, tx);
}

quint64 Ft991CatDriver::setVfos(Vfo rx, Vfo tx)
{
    m_selectedRx = rx;
    // m_selectedRx is set at once, so a mode write before the next round already targets the new
    // VFO. Receiving on B and transmitting on A sends "VS1;FT2;".
    return sendRaw(QByteArray(rx == Vfo::B ? "VS1;" : "VS0;") + (tx == Vfo::B ? "FT3;" : "FT2;"));
}

quint64 Ft991CatDriver::setTransmitVfo(Vfo, Vfo tx)
{
    return sendRaw(tx == Vfo::B ? "FT3;" : "FT2;");
}

quint64 Ft991CatDriver::writeMode(const QByteArray& name)
{
    const char character = modeCharacter(name);
    if (character == 0)
        return m_rigctld.send(RigctldCommands::setMode(m_rigctld.vfoMode(), name), {}); // Hamlib's own way
    // When A receives, or the receiving VFO is unknown, "MD0" sets the mode directly.
    if (m_selectedRx != Vfo::B)
        return sendRaw(QByteArray("MD0") + character + ';');
    // VFO B's mode: only VFO A's can be set, and copied to B (with A's frequency: the panel
    // writes B's frequency after the mode in every step); A's own mode is then put back.
    if (character == m_modeA || m_modeA == 0)
        return sendRaw(character == m_modeA ? QByteArray("AB;") : QByteArray("MD0") + character + ";AB;");
    // For example, with A in 'C' and '2' wanted on B, this sends "MD02;AB;MD0C;".
    return sendRaw(QByteArray("MD0") + character + ";AB;MD0" + m_modeA + ';');
}
