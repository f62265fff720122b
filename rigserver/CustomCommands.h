#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

class RigctldLink;

// Custom commands: raw CAT bytes sent with rigctld's "W", every byte written as \0xNN so
// nothing in them can start another rigctld command. rigctld ends a reply at ';' (or CR) or
// after a byte count; a reply that does not end as expected is no reply. The rig's answer
// is handed on by replied(); a rig that does not answer raises nothing (rigctld's dummy rig
// never answers "W").
//
// A command given while the link is still being set up waits for it, up to holdUntil;
// when the link is ready it goes out in order before anything sent later.
class CustomCommands : public QObject {
    Q_OBJECT
public:
    explicit CustomCommands(RigctldLink& link, QObject* parent = nullptr);

    // Checked by the caller: command is 1 to MaxRawCommandBytes bytes.
    void send(const QByteArray& command, int replyLength, const QByteArray& replyEnd);
    // Keeps the command until the link is ready or the clock of the link passes untilMs.
    void hold(const QByteArray& command, int replyLength, const QByteArray& replyEnd, qint64 untilMs);
    int heldCount() const { return int(m_held.size()); }
    // Forgets the held commands (the link will not come: settings changed, or given up).
    void dropHeld() { m_held.clear(); }

signals:
    void replied(const QByteArray& command, const QByteArray& reply);

private:
    struct Held {
        QByteArray command;
        int replyLength;
        QByteArray replyEnd;
        qint64 untilMs;
    };
    void sendHeld();

    RigctldLink& m_link;
    QList<Held> m_held;
};
