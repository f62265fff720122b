/*
 * Matches a rig reply against its command with 1-based positions over raw bytes.
 */
#include "power/ReplyMatch.h"

qsizetype textPosition(const QByteArray& needle, const QByteArray& haystack)
{
    if (needle.isEmpty() || haystack.isEmpty())
        return 0;
    // indexOf gives -1 when absent, so adding 1 yields 0 for no match and 1-based positions
    // otherwise.
    return haystack.indexOf(needle) + 1;
}

QByteArray removeText(const QByteArray& text, qsizetype position, qsizetype count)
{
    if (position < 1 || position > text.size() || count <= 0)
        return text;
    QByteArray result = text;
    result.remove(position - 1, count);
    return result;
}

namespace {

QByteArray withoutTerminator(const QByteArray& text, const QByteArray& terminator)
{
    return removeText(text, textPosition(terminator, text), terminator.size());
}

} // namespace

std::optional<QByteArray> replyPowerValue(const QByteArray& command, const QByteArray& reply,
                                          const QByteArray& terminator)
{
    const QByteArray c = withoutTerminator(command, terminator);
    const QByteArray r = withoutTerminator(reply, terminator);
    const qsizetype position = textPosition(c, r);
    if (position == 0)
        return std::nullopt;
    // Example: command "PC;" and reply "PC050;" with terminator ";" leave "PC" and "PC050"; the
    // match is at 1, and removing 2 bytes leaves "050".
    return removeText(r, position, c.size());
}
