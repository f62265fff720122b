#pragma once

#include <QByteArray>
#include <QList>

// Cuts the byte stream arriving from the serial line into CAT commands, each ending in the
// dialect's terminator (';' for text CAT, 0xFD for CI-V frames). Bytes of an unfinished
// command wait for the rest; a run of bytes longer than any command without a terminator is
// dropped, so a stream of noise cannot grow the buffer without end.
class CommandBuffer {
public:
    static constexpr int maxCommandBytes = 1024;

    explicit CommandBuffer(char terminator = ';') : m_terminator(terminator) {}

    // Adds received bytes and returns the commands they complete, in order.
    QList<QByteArray> append(const QByteArray& bytes);

    QByteArray pending() const { return m_pending; }

private:
    char m_terminator;
    QByteArray m_pending;
};
