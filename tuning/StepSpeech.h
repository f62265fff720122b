#pragma once

#include <QString>

#include <cstdint>

// What a screen reader says for a step button (-1 kHz, -100 Hz, +100 Hz, +1 kHz): its name
// ("Down 1 kilohertz", "Up 100 hertz") and what a press does.
QString spokenStepName(std::int32_t stepHz);
QString spokenStepDescription(std::int32_t stepHz);
