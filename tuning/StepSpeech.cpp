/*
 * Builds the spoken name and description of a step button from its signed step in hertz, using
 * shared helpers for the unsigned amount and the direction.
 */
#include "tuning/StepSpeech.h"

#include <cstdlib>

namespace {

QString amount(std::int32_t stepHz)
{
    // Works in 64 bits, so the magnitude of the most negative 32-bit step still fits.
    const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(stepHz));
    // Only whole kilohertz are spoken as kilohertz: 1000 gives "1 kilohertz", 1500 gives "1500
    // hertz".
    if (magnitude >= 1000 && magnitude % 1000 == 0)
        return QStringLiteral("%1 kilohertz").arg(magnitude / 1000);
    return QStringLiteral("%1 hertz").arg(magnitude);
}

QString direction(std::int32_t stepHz)
{
    return stepHz < 0 ? QStringLiteral("down") : QStringLiteral("up");
}

} // namespace

QString spokenStepName(std::int32_t stepHz)
{
    QString name = direction(stepHz) + ' ' + amount(stepHz);
    // Safe to index, since direction is never empty: "down 1 kilohertz" becomes "Down 1
    // kilohertz".
    name[0] = name[0].toUpper();
    return name;
}

QString spokenStepDescription(std::int32_t stepHz)
{
    return QStringLiteral("Moves the transmit frequency %1 %2; from simplex, sets the other VFO %1 %3 the "
                          "receiving one and turns split on")
        .arg(amount(stepHz), direction(stepHz), stepHz < 0 ? QStringLiteral("below") : QStringLiteral("above"));
}
