#pragma once

#include <QString>

#include <cstdint>

// The split field's text for the offset between the transmitting and the receiving VFO:
// "Cross Band!" beyond 2,000,000 Hz either way; otherwise the offset in hertz with dots
// between groups of three digits and " Hz" after it ("1.500 Hz", "-123.456 Hz", "0 Hz").
QString splitText(std::int32_t offsetHz);
