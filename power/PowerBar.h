#pragma once

#include <QByteArray>
#include <QList>

#include <array>
#include <cstdint>
#include <functional>

// The power bar: seven equal sections, one per power button. Section i covers the watts from
// preset i - 1 (0 for the first) to preset i, each linearly, whatever order the presets are in.

// x rounded to the nearest whole number, a value exactly halfway going to the even one
// (714.5 gives 714, 0.5 gives 0), whatever the floating-point rounding mode.
std::int64_t roundHalfEven(double x);

// The width of one section on a bar of maxPosition: maxPosition / 7 rounded (1429 for 10000).
std::int32_t powerBarSectionWidth(std::int32_t maxPosition);

// The seven passes over the sections. Pass i reads preset i (and i - 1); when
// lo < power <= hi it computes the position (i - 1) * SegW + (power - lo) * k, k being
// SegW / (hi - lo) rounded; every pass then hands the latest position (0 before any section
// matched) to setPosition. The arithmetic runs in 64 bits, so huge presets cannot overflow;
// a position beyond the 32-bit range is saturated. Positions are not clamped to the bar.
//
// Raises ConversionError when a text is no integer: currentPwr before the first pass,
// presets[i] in pass i, after the earlier passes handed over their positions.
// presets is indexed 1 to 7; element 0 is unused.
void runPowerBarPasses(const QByteArray& currentPwr, const std::array<QByteArray, 8>& presets, std::int32_t maxPosition,
                       const std::function<void(std::int32_t)>& setPosition);

// The positions the seven passes write, in order (raises as runPowerBarPasses).
QList<std::int32_t> powerBarWrites(const QByteArray& currentPwr, const std::array<QByteArray, 8>& presets,
                                   std::int32_t maxPosition);

// A position as a bar from minimum to maximum shows it: values beyond either end show as that end.
std::int32_t clampBarPosition(std::int32_t position, std::int32_t minimum, std::int32_t maximum);
