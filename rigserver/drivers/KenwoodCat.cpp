/*
 * Builds and parses the Kenwood CAT strings the drivers send through rigctld. Answers to "IF;" and
 * to "FA;"/"FB;" are accepted only with the exact length, header, final ';' and an all-digit
 * frequency field. Frequencies are written zero-padded to 11 digits. A single table maps mode
 * digits to and from Hamlib names, and its alsoFits entries list further names that count as
 * matching a digit.
 */
#include "rigserver/drivers/KenwoodCat.h"

namespace KenwoodCat {
namespace {

char vfoDigit(Vfo vfo)
{
    // Any value other than B, Unknown included, gives '0'.
    return vfo == Vfo::B ? '1' : '0';
}

char vfoLetter(Vfo vfo)
{
    return vfo == Vfo::B ? 'B' : 'A';
}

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

} // namespace

std::optional<Info> parseInfo(const QByteArray& reply)
{
    // IF, 11 digits of frequency, 5 of step, 5 of RIT/XIT offset, RIT, XIT, memory bank and
    // channel (3), TX/RX, mode (29), function: the receiving VFO (30), scan, split (32),
    // tone, tone number (2), shift, ';'.
    if (reply.size() != InfoLength || !reply.startsWith("IF") || !reply.endsWith(';'))
        return std::nullopt;
    // In "IF00014074000...", bytes 2 to 12 give 14074000 Hz.
    const QByteArray freq = reply.mid(2, 11);
    if (!allDigits(freq))
        return std::nullopt;
    Info info;
    info.freqHz = freq.toLongLong();
    info.modeDigit = reply.at(29);
    // A byte other than '0' or '1' gives Unknown, which the driver rejects.
    info.rx = reply.at(30) == '0' ? Vfo::A : reply.at(30) == '1' ? Vfo::B : Vfo::Unknown;
    info.split = reply.at(32) == '1';
    return info;
}

QByteArray readFreq(Vfo vfo)
{
    return QByteArray("F") + vfoLetter(vfo) + ';';
}

std::optional<std::int64_t> parseFreq(Vfo vfo, const QByteArray& reply)
{
    const QByteArray head = QByteArray("F") + vfoLetter(vfo);
    // "FA00014074000;" is 14 bytes and gives 14074000 Hz, while an "FB" answer checked against VFO
    // A is rejected by its header.
    if (reply.size() != FreqLength || !reply.startsWith(head) || !reply.endsWith(';') || !allDigits(reply.mid(2, 11)))
        return std::nullopt;
    return reply.mid(2, 11).toLongLong();
}

QByteArray writeFreq(Vfo vfo, std::int32_t freqHz)
{
    // For example, 14075000 Hz on VFO B becomes "FB00014075000;".
    return QByteArray("F") + vfoLetter(vfo) + QByteArray::number(freqHz).rightJustified(11, '0') + ';';
}

QByteArray selectVfos(Vfo rx, Vfo tx)
{
    // Receiving on B and transmitting on A gives "FR1;FT0;".
    return QByteArray("FR") + vfoDigit(rx) + ";FT" + vfoDigit(tx) + ';';
}

QByteArray transmitVfo(Vfo tx)
{
    return QByteArray("FT") + vfoDigit(tx) + ';';
}

namespace {
struct DigitMode {
    char digit;
    const char* name;
    // Unused slots are null, which modeFitsDigit skips.
    const char* alsoFits[4];
};
const DigitMode digitModes[] = {
    {'1', "LSB", {"PKTLSB"}},
    {'2', "USB", {"PKTUSB"}},
    {'3', "CW", {"CWN"}},
    {'4', "FM", {"PKTFM", "FM-D", "FMN", "PKTFMN"}},
    {'5', "AM", {"PKTAM", "AM-D", "AMN"}},
    {'6', "RTTY", {"PKTLSB", "PKTUSB"}},
    {'7', "CWR", {}},
    {'9', "RTTYR", {"PKTUSB", "PKTLSB"}},
};
} // namespace

QByteArray modeName(char digit)
{
    for (const DigitMode& mode : digitModes) {
        if (mode.digit == digit)
            return mode.name;
    }
    return {};
}

char modeDigit(const QByteArray& hamlibName)
{
    for (const DigitMode& mode : digitModes) {
        if (hamlibName == mode.name)
            return mode.digit;
    }
    return 0;
}

// "PKTLSB" fits both '1' and '6', and "PKTUSB" fits '2', '6' and '9'. A digit missing from the
// table, or an empty name, fits nothing.
bool modeFitsDigit(const QByteArray& hamlibName, char digit)
{
    for (const DigitMode& mode : digitModes) {
        if (mode.digit != digit)
            continue;
        if (hamlibName == mode.name)
            return true;
        for (const char* other : mode.alsoFits) {
            if (other && hamlibName == other)
                return true;
        }
    }
    return false;
}

QByteArray writeMode(char digit)
{
    return QByteArray("MD") + digit + ';';
}

} // namespace KenwoodCat
