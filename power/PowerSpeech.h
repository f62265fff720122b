#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// What a screen reader says for the power bar and the preset buttons, and which preset the
// bar's Increase and Decrease actions choose. Power texts are read as the bar reads them
// ("050" is 50 watts); presets are indexed 1 to 7, element 0 unused.

// "50 watts", "1 watt"; a text that is no whole number is said as it stands ("abc watts").
QString spokenWatts(const QByteArray& watts);

// The power bar's name: "Transmit power, 50 watts", or "Transmit power, not read yet" before
// the rig has reported its power.
QString spokenPowerBar(const QByteArray& currentPwr);

// A preset button's name ("50 watts") and description ("Sets the transmit power to 50 watts").
QString spokenPresetName(const QByteArray& watts);
QString spokenPresetDescription(const QByteArray& watts);

// The watts of the highest preset (the top of the bar with presets in ascending order); 0
// when no preset is a whole number.
std::int32_t highestPresetWatts(const std::array<QByteArray, 8>& presets);

// The preset the power steps to: up, the lowest preset above the current power; down, the
// highest one below it (the first button of equal presets). 0 when there is none, or the
// current power is no whole number.
enum class PowerStep { Up, Down };
int presetTagForStep(const QByteArray& currentPwr, const std::array<QByteArray, 8>& presets, PowerStep step);
