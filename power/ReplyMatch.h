#pragma once

#include <QByteArray>

#include <optional>

// Matching a rig's reply against the command it answers. Texts are compared byte by byte and
// may hold any byte, zero included.

// The 1-based position of the first occurrence of needle in haystack; 0 when it does not
// occur, and also when either text is empty.
qsizetype textPosition(const QByteArray& needle, const QByteArray& haystack);

// The text with count bytes removed from the 1-based position on (fewer at the end of the
// text); unchanged when position is 0 or past the end, or count is 0 or less.
QByteArray removeText(const QByteArray& text, qsizetype position, qsizetype count);

// The power value a reply carries: the first occurrence of the terminator is removed from
// command and reply, then the first occurrence of what is left of the command is cut out of
// what is left of the reply, and the rest is the value. nullopt when the reply does not
// answer (the command does not occur in it, or either is empty).
std::optional<QByteArray> replyPowerValue(const QByteArray& command, const QByteArray& reply,
                                          const QByteArray& terminator);
