/*
 * Appends bytes, returns each terminator-ended command in order, and keeps the unterminated tail
 * for later.
 */
#include "CommandBuffer.h"

QList<QByteArray> CommandBuffer::append(const QByteArray& bytes)
{
    QList<QByteArray> commands;
    m_pending += bytes;
    qsizetype start = 0;
    for (qsizetype end = m_pending.indexOf(m_terminator); end >= 0; end = m_pending.indexOf(m_terminator, start)) {
        // Each command keeps its terminator: "FA;MD" gives "FA;" and leaves "MD" pending.
        commands.append(m_pending.mid(start, end - start + 1));
        start = end + 1;
    }
    m_pending.remove(0, start);
    if (m_pending.size() > maxCommandBytes)
        m_pending.clear();
    return commands;
}
