/*
 * Turns the rig's power text into bar positions over seven equal sections, each scaled across one
 * preset's span with half-even rounding; powerBarWrites collects the positions the passes hand on.
 */
#include "power/PowerBar.h"

#include "platform/IntConversion.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::int64_t roundHalfEven(double x)
{
    const double below = std::floor(x);
    const double fraction = x - below;
    double rounded = below;
    // Example: 2.5 has below 2, which is even, so it stays 2; 3.5 has odd below 3, so it becomes
    // 4.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0))
        rounded = below + 1.0;
    return static_cast<std::int64_t>(rounded);
}

std::int32_t powerBarSectionWidth(std::int32_t maxPosition)
{
    return static_cast<std::int32_t>(roundHalfEven(double(maxPosition) / 7.0));
}

void runPowerBarPasses(const QByteArray& currentPwr, const std::array<QByteArray, 8>& presets, std::int32_t maxPosition,
                       const std::function<void(std::int32_t)>& setPosition)
{
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

    const std::int64_t segW = powerBarSectionWidth(maxPosition);
    const std::int64_t power = strToInt(currentPwr);
    std::int32_t position = 0;
    for (int i = 1; i <= 7; ++i) {
        const std::int64_t hi = strToInt(presets[i]);
        const std::int64_t lo = i == 1 ? 0 : strToInt(presets[i - 1]);
        const std::int64_t w = hi - lo;
        // This test forces hi above lo, so w is at least 1 and the division below never meets 0.
        if (lo < power && power <= hi) {
            // |power - lo| < 2^32 and |k| <= |segW| < 2^29: the product fits in 64 bits.
            const std::int64_t k = roundHalfEven(double(segW) / double(w));
            // Example: segW 1429, presets 10 and 20, power 15 in pass 2: k = 142.9 rounded to 143,
            // value = 1429 + 5 * 143 = 2144.
            const std::int64_t value = (i - 1) * segW + (power - lo) * k;
            position = static_cast<std::int32_t>(std::clamp(value, kMin, kMax));
        }
        // Every pass writes, matched or not; a later match replaces an earlier one.
        setPosition(position);
    }
}

QList<std::int32_t> powerBarWrites(const QByteArray& currentPwr, const std::array<QByteArray, 8>& presets,
                                   std::int32_t maxPosition)
{
    QList<std::int32_t> writes;
    runPowerBarPasses(currentPwr, presets, maxPosition, [&writes](std::int32_t position) { writes.append(position); });
    return writes;
}

std::int32_t clampBarPosition(std::int32_t position, std::int32_t minimum, std::int32_t maximum)
{
    // std::max keeps the upper bound at least minimum, as std::clamp needs its low bound not above
    // its high one.
    return std::clamp(position, minimum, std::max(minimum, maximum));
}
