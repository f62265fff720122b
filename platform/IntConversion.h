#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

// Integer conversions of settings and rig texts.
// A text counts as an integer when it is: optional leading spaces, at most one sign, then
// either decimal digits (fitting a signed 32-bit value) or hexadecimal digits after "$",
// "x", "X", "0x" or "0X" (a 32-bit pattern: "$FFFFFFFF" is -1). Nothing may follow.

std::optional<std::int32_t> parseInt32(const QByteArray& text);

// Strict: raises ConversionError "'<text>' is not a valid integer value".
std::int32_t strToInt(const QByteArray& text);

// Lenient: gives defaultValue for a text that is no integer.
std::int32_t strToIntDef(const QByteArray& text, std::int32_t defaultValue);

// True when the text is an integer by the rules above.
bool isInteger(const QByteArray& text);
