#pragma once

#include <QByteArray>
#include <QFlags>
#include <QList>

#include <optional>

// Ways real rigs answer differently from a dialect's model, each chosen at start with
// "--quirk NAME". A dialect takes only the quirks of its own rig.
enum class Quirk : unsigned {
    // The IC-7300's "CI-V USB Echo Back" set off in its menu: no frame is echoed.
    NoUsbEcho = 0x1,
    // An IC-7300 whose firmware lacks the commands 25h and 26h (the selected and the
    // unselected VFO's frequency and mode): every frame of them, read or set, is answered FAh.
    No25And26 = 0x2,
    // A Yaesu without the opposite band's information (OI) and the VFO select (VS): both are
    // answered "?;", and the rig receives on VFO A only; its A/B key exchanges the two VFOs.
    NoOiNoVs = 0x4,
    // The output power command PC stores any three digits and reads them back as sent, where
    // the rig's own range would clamp or refuse them ("PC255;" reads back "PC255;").
    UnclampedPower = 0x8,
    // A Kenwood whose info answer (IF), while it transmits in split, carries the transmitting
    // VFO: its frequency and mode, and its letter in the VFO column (as Hamlib's Kenwood
    // backend expects of the TS-2000 and its kin).
    InfoShowsTransmitVfo = 0x10,
};
Q_DECLARE_FLAGS(Quirks, Quirk)
Q_DECLARE_OPERATORS_FOR_FLAGS(Quirks)

namespace RigQuirks {

QList<Quirk> all();
QByteArray name(Quirk quirk);
std::optional<Quirk> fromName(const QByteArray& name);
// "no-echo,no-25-26", or "none".
QByteArray names(Quirks quirks);

} // namespace RigQuirks
