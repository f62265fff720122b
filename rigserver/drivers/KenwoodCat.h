#pragma once

#include "riglink/Vfo.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

// The few Kenwood CAT commands the server sends itself, through rigctld's raw channel, to
// rigs driven by Hamlib's Kenwood backend (Kenwood, Elecraft and the radios that speak their
// dialect; RigModels says which). Hamlib 4.5's backend answers VFO and split reads from
// an "IF;" it keeps for 500 ms whatever the cache timeout says, skips a VFO select when it
// believes that VFO current, and leaves split on when turning it off on VFO B ("FR1;FT0;").
// On these rigs the server reads "IF;", "FA;" and "FB;" and writes "FR", "FT", "FA" and "FB"
// itself, and the mode too when it has a digit of its own ("MD9;": Hamlib 4.5 skips a mode
// write its cache says is already set, and that cache follows the VFO Hamlib believes
// current); the data modes go through Hamlib.
namespace KenwoodCat {

// The receiving VFO's frequency, mode digit, receiving VFO and split flag, from the 38-byte
// answer to "IF;" ("IF00014074000     +00000000002000000;").
struct Info {
    std::int64_t freqHz = 0;
    char modeDigit = 0;
    Vfo rx = Vfo::Unknown;
    bool split = false;
};
std::optional<Info> parseInfo(const QByteArray& reply);

// "FA;" or "FB;" and the frequency in its answer ("FA00014074000;").
QByteArray readFreq(Vfo vfo);
std::optional<std::int64_t> parseFreq(Vfo vfo, const QByteArray& reply);

// "FA00014075000;": the frequency of one VFO.
QByteArray writeFreq(Vfo vfo, std::int32_t freqHz);
// "FR1;FT0;": receive on rx and transmit on tx (the same VFO: no split). FR alone also moves
// the transmit VFO on most of these rigs, so FT always follows.
QByteArray selectVfos(Vfo rx, Vfo tx);
// "FT1;": transmit on tx; the receiving VFO stays.
QByteArray transmitVfo(Vfo tx);

inline const QByteArray readInfo = QByteArrayLiteral("IF;");
// The lengths of the answers to "IF;" and to "FA;"/"FB;".
inline constexpr int InfoLength = 38;
inline constexpr int FreqLength = 14;

// The mode digits of "MD" and "IF;": 1 LSB, 2 USB, 3 CW, 4 FM, 5 AM, 6 RTTY (FSK), 7 CWR,
// 9 RTTYR. The Hamlib name of a digit (empty for another digit), and the digit of a Hamlib
// name (0 for a mode these rigs set some other way, such as the data modes).
QByteArray modeName(char digit);
char modeDigit(const QByteArray& hamlibName);
// Whether Hamlib's name for the mode fits the rig's digit (PKTUSB fits USB's digit 2):
// Hamlib's name is then the exact one, else it is out of date and the digit's name holds.
bool modeFitsDigit(const QByteArray& hamlibName, char digit);
// "MD9;"
QByteArray writeMode(char digit);

} // namespace KenwoodCat
