/*
 * Received bytes pass through the command buffer, which hands back whole commands ending in the
 * dialect's terminator. Each is logged, handled by the dialect, then dropped, replaced by noise,
 * sent or queued as the fault mode says. Queued replies carry a due time on the session's elapsed
 * clock, and one single-shot timer wakes sendDueReplies for the head of the queue.
 */
#include "RigSession.h"

#include "PtyPort.h"

#include <QFile>

RigSession::RigSession(PtyPort& port, RigDialect& dialect, const FaultMode& faults, QFile* log, QObject* parent)
    : QObject(parent), m_port(port), m_dialect(dialect), m_faults(faults), m_log(log), m_buffer(dialect.terminator())
{
    m_clock.start();
    m_delayTimer.setSingleShot(true);
    connect(&m_delayTimer, &QTimer::timeout, this, &RigSession::sendDueReplies);
    connect(&m_port, &PtyPort::received, this, &RigSession::receive);
}

QByteArray RigSession::garbage(qsizetype length, char terminator, QRandomGenerator& random)
{
    QByteArray noise;
    // At least 4 bytes: the loop writes size-1 random bytes and then the terminator, e.g. length 8
    // gives 7 random bytes and the terminator.
    const qsizetype size = qMax<qsizetype>(length, 4);
    for (qsizetype i = 0; i + 1 < size; ++i) {
        char byte = char(random.bounded(256));
        if (byte == terminator)
            byte = '#';
        noise += byte;
    }
    noise += terminator;
    return noise;
}

void RigSession::receive(const QByteArray& bytes)
{
    for (const QByteArray& command : m_buffer.append(bytes))
        answer(command);
}

void RigSession::answer(const QByteArray& command)
{
    if (m_log) {
        m_log->write(m_dialect.logLine(command) + '\n');
        m_log->flush();
    }
    // The rig takes the command even when its answer is lost or replaced.
    QByteArray reply = m_dialect.handle(command);
    if (m_faults.silent)
        return;
    // Noise replaces even an empty reply, at 8 bytes, so a set command gets an answer too.
    if (m_faults.garbage)
        reply = garbage(reply.isEmpty() ? 8 : reply.size(), m_dialect.terminator(), m_random);
    if (reply.isEmpty())
        return;

    // Sending at once while replies wait would let this one overtake them.
    if (m_faults.slowMs <= 0 && m_pending.isEmpty()) {
        m_port.write(reply);
        return;
    }
    m_pending.enqueue({m_clock.elapsed() + qMax(0, m_faults.slowMs), reply});
    // A running timer will reach this reply after the ones before it; otherwise send what is due
    // now and arm the timer for the rest.
    if (!m_delayTimer.isActive())
        sendDueReplies();
}

void RigSession::sendDueReplies()
{
    const qint64 nowMs = m_clock.elapsed();
    while (!m_pending.isEmpty() && m_pending.head().dueMs <= nowMs)
        m_port.write(m_pending.dequeue().bytes);
    if (!m_pending.isEmpty())
        m_delayTimer.start(int(m_pending.head().dueMs - nowMs));
}
