/*
 * Maps each quirk to its command-line name and back from one table, so all(), name(), fromName()
 * and names() share the same set and order.
 */
#include "RigQuirks.h"

namespace {

struct QuirkName {
    Quirk quirk;
    const char* name;
};
constexpr QuirkName quirkNames[] = {
    {Quirk::NoUsbEcho, "no-echo"},
    {Quirk::No25And26, "no-25-26"},
    {Quirk::NoOiNoVs, "no-oi-vs"},
    {Quirk::UnclampedPower, "pc-unclamped"},
    {Quirk::InfoShowsTransmitVfo, "if-shows-tx"},
};

} // namespace

QList<Quirk> RigQuirks::all()
{
    QList<Quirk> quirks;
    for (const QuirkName& entry : quirkNames)
        quirks.append(entry.quirk);
    return quirks;
}

QByteArray RigQuirks::name(Quirk quirk)
{
    for (const QuirkName& entry : quirkNames) {
        if (entry.quirk == quirk)
            return entry.name;
    }
    // A value not in the table, such as two flags combined, gets an empty name.
    return {};
}

std::optional<Quirk> RigQuirks::fromName(const QByteArray& name)
{
    for (const QuirkName& entry : quirkNames) {
        if (name == entry.name)
            return entry.quirk;
    }
    return std::nullopt;
}

// Names come in table order; e.g. UnclampedPower|NoUsbEcho gives "no-echo,pc-unclamped", and no
// flag gives "none".
QByteArray RigQuirks::names(Quirks quirks)
{
    QList<QByteArray> chosen;
    for (const QuirkName& entry : quirkNames) {
        if (quirks.testFlag(entry.quirk))
            chosen.append(entry.name);
    }
    return chosen.isEmpty() ? QByteArray("none") : chosen.join(',');
}
