/*
 * Builds what a screen reader says for the power bar and preset buttons, and picks the preset the
 * bar's step actions press, all from texts read by parseInt32.
 */
#include "power/PowerSpeech.h"

#include "platform/IntConversion.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int kFirstTag = 1;
constexpr int kLastTag = 7;

} // namespace

QString spokenWatts(const QByteArray& watts)
{
    const std::optional<std::int32_t> value = parseInt32(watts);
    if (!value)
        return QString::fromLatin1(watts) + QStringLiteral(" watts");
    // Only exactly 1 takes the singular; 0 and negatives say "watts".
    return QStringLiteral("%1 %2").arg(*value).arg(*value == 1 ? QStringLiteral("watt") : QStringLiteral("watts"));
}

QString spokenPowerBar(const QByteArray& currentPwr)
{
    return QStringLiteral("Transmit power, ")
           + (currentPwr.isEmpty() ? QStringLiteral("not read yet") : spokenWatts(currentPwr));
}

QString spokenPresetName(const QByteArray& watts)
{
    return spokenWatts(watts);
}

QString spokenPresetDescription(const QByteArray& watts)
{
    return QStringLiteral("Sets the transmit power to ") + spokenWatts(watts);
}

std::int32_t highestPresetWatts(const std::array<QByteArray, 8>& presets)
{
    std::int32_t highest = 0;
    for (int tag = kFirstTag; tag <= kLastTag; ++tag)
        highest = std::max(highest, parseInt32(presets[tag]).value_or(0));
    return highest;
}

int presetTagForStep(const QByteArray& currentPwr, const std::array<QByteArray, 8>& presets, PowerStep step)
{
    const std::optional<std::int32_t> current = parseInt32(currentPwr);
    if (!current)
        return 0;
    int chosen = 0;
    std::int32_t chosenWatts = 0;
    for (int tag = kFirstTag; tag <= kLastTag; ++tag) {
        const std::optional<std::int32_t> watts = parseInt32(presets[tag]);
        if (!watts)
            continue;
        const bool beyond = step == PowerStep::Up ? *watts > *current : *watts < *current;
        // Up keeps the smallest preset above current, down the largest below; strict comparisons
        // keep the first tag among equals. Example: current 50, tags 1 to 4 at 10, 25, 100, 100:
        // up picks tag 3, down tag 2.
        const bool nearer = chosen == 0 || (step == PowerStep::Up ? *watts < chosenWatts : *watts > chosenWatts);
        if (beyond && nearer) {
            chosen = tag;
            chosenWatts = *watts;
        }
    }
    return chosen;
}
