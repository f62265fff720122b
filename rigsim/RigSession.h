#pragma once

#include "CommandBuffer.h"
#include "FaultMode.h"
#include "RigDialect.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QQueue>
#include <QRandomGenerator>
#include <QTimer>

class PtyPort;
class QFile;

// Serves the simulated rig on a port: cuts the received bytes into commands, logs each,
// lets the rig's dialect answer, and applies the fault mode (silence, delay, noise) to the
// answers. Delayed answers leave in the order their commands came.
class RigSession : public QObject {
    Q_OBJECT
public:
    // log may be null (no logging); it must stay open as long as the session.
    RigSession(PtyPort& port, RigDialect& dialect, const FaultMode& faults, QFile* log, QObject* parent = nullptr);

    // Noise of about the given length, ending in the terminator (and holding no other) so a
    // reader takes it as one reply.
    static QByteArray garbage(qsizetype length, char terminator, QRandomGenerator& random);

private:
    struct PendingReply {
        qint64 dueMs;
        QByteArray bytes;
    };

    void receive(const QByteArray& bytes);
    void answer(const QByteArray& command);
    void sendDueReplies();

    PtyPort& m_port;
    RigDialect& m_dialect;
    const FaultMode& m_faults;
    QFile* m_log;
    CommandBuffer m_buffer;
    QQueue<PendingReply> m_pending;
    QElapsedTimer m_clock;
    QTimer m_delayTimer;
    // A fixed seed, so a fault run can be repeated byte for byte.
    QRandomGenerator m_random{20240607};
};
