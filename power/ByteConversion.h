#pragma once

#include "platform/ByteArrayVariant.h"

#include <QByteArray>

// Conversions between texts and the byte arrays the rig server takes and gives: one byte per
// character, element i holding the text's byte i.

// A one-dimensional, zero-based array of the text's bytes (an empty text gives no elements).
ByteArrayVariant StrToBytes(const QByteArray& text);

// The bytes of a one-dimensional, zero-based array; the empty text for anything else (no
// array at all, more dimensions, another lower bound).
QByteArray BytesToStr(const ByteArrayVariant& variant);
