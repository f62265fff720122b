/*
 * Keeps the table of simulated rigs, each with its name, the quirks it may take and a factory for
 * its dialect, and answers lookups by name: making a dialect, listing the names, telling a rig's
 * quirks. It also holds the front-panel behaviour shared by the dialects that do not override
 * press().
 */
#include "RigDialect.h"

#include "Ft991aDialect.h"
#include "Ic7300Dialect.h"
#include "Ts2000Dialect.h"
#include "Ts890sDialect.h"

namespace {

struct RigEntry {
    const char* name;
    Quirks quirks;
    std::unique_ptr<RigDialect> (*make)(SimulatedRig&, Quirks);
};

// One instantiation per dialect gives the table a plain function pointer for each rig.
template <typename Dialect> std::unique_ptr<RigDialect> makeDialect(SimulatedRig& rig, Quirks quirks)
{
    return std::make_unique<Dialect>(rig, quirks);
}

const RigEntry rigs[] = {
    {"ts2000", Quirk::UnclampedPower | Quirk::InfoShowsTransmitVfo, makeDialect<Ts2000Dialect>},
    {"ts890s", Quirk::UnclampedPower, makeDialect<Ts890sDialect>},
    {"ic7300", Quirk::NoUsbEcho | Quirk::No25And26, makeDialect<Ic7300Dialect>},
    {"ft991a", Quirk::NoOiNoVs | Quirk::UnclampedPower, makeDialect<Ft991aDialect>},
};

const RigEntry* findRig(const QByteArray& name)
{
    for (const RigEntry& entry : rigs) {
        if (name == entry.name)
            return &entry;
    }
    return nullptr;
}

} // namespace

void RigDialect::press(PanelKey key)
{
    // receiveOn keeps split as it was, so A/B in split also moves transmitting to the VFO that
    // received.
    const SimulatedRig::Vfo rx = m_rig.rxVfo();
    if (key == PanelKey::SwitchVfo)
        m_rig.receiveOn(SimulatedRig::other(rx));
    else
        m_rig.copyVfo(rx, SimulatedRig::other(rx));
}

std::unique_ptr<RigDialect> RigDialect::create(const QByteArray& rigName, SimulatedRig& rig, Quirks quirks)
{
    const RigEntry* entry = findRig(rigName);
    // Any asked flag the rig does not list survives the mask; e.g. NoUsbEcho for "ts890s" leaves
    // 0x1, so the answer is null.
    if (!entry || (quirks & ~entry->quirks))
        return nullptr;
    return entry->make(rig, quirks);
}

QList<QByteArray> RigDialect::rigNames()
{
    QList<QByteArray> names;
    for (const RigEntry& entry : rigs)
        names.append(entry.name);
    return names;
}

Quirks RigDialect::quirksOf(const QByteArray& rigName)
{
    const RigEntry* entry = findRig(rigName);
    return entry ? entry->quirks : Quirks();
}
