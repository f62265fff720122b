#pragma once

#include "rigserver/power/HamlibPower.h"
#include "rigserver/protocol/RigServerConfig.h"

#include <QByteArray>
#include <QList>
#include <QObject>

class RigCache;
class RigctldRequests;

// Custom commands: raw CAT bytes sent with rigctld's "W", every byte written as \0xNN so
// nothing in them can start another rigctld command. rigctld ends a reply at ';' (or CR) or
// after a byte count. Whatever the rig answered is handed on by replied(), also a reply that
// lacks the expected end or length (the panel decides what it makes of it); when replies
// keep coming otherwise than expected, a warning says so once. A rig that does not answer
// raises nothing (rigctld's dummy rig never answers "W").
//
// With power commands handled through Hamlib (setPowerCommands), nothing goes to the rig as
// written: every custom command is a power command (RfPowerCommand), answered by HamlibPower
// through replied() just as the rig's own answer would be.
//
// A command given while the link is still being set up waits for it, up to holdUntil;
// when the link is ready it goes out in order before anything sent later.
class CustomCommands : public QObject {
    Q_OBJECT
public:
    CustomCommands(RigctldRequests& rigctld, const RigCache& cache, QObject* parent = nullptr);

    void setPowerCommands(RigServerConfig::PowerCommands power, int fullPowerW);
    // Raises RigError when the command cannot be carried as the server is set: with Hamlib's
    // power level, a command that is no power command, or that cannot be told from a query
    // (see RfPowerCommandReader).
    void check(const QByteArray& command, int replyLength, const QByteArray& replyEnd);

    // Checked by the caller: command is 1 to MaxRawCommandBytes bytes, and check() passes.
    void send(const QByteArray& command, int replyLength, const QByteArray& replyEnd);
    // Keeps the command until the link is ready or the clock of the link passes untilMs.
    void hold(const QByteArray& command, int replyLength, const QByteArray& replyEnd, qint64 untilMs);
    // Forgets the held commands (the link will not come: settings changed, or given up); each
    // is logged with the reason.
    void dropHeld(const QString& why);
    // The link became ready: the held commands go out, in order.
    void linkReady();
    // The link was lost: the commands in flight get no reply.
    void linkLost();

signals:
    void replied(const QByteArray& command, const QByteArray& reply);

private:
    struct Held {
        QByteArray command;
        int replyLength;
        QByteArray replyEnd;
        qint64 untilMs;
    };
    void sendRaw(const QByteArray& command, int replyLength, const QByteArray& replyEnd);
    // Counts replies that do not end or measure as expected; warns at the third in a row.
    void checkReplyShape(const QByteArray& reply, int replyLength, const QByteArray& replyEnd);

    RigctldRequests& m_rigctld;
    HamlibPower m_hamlibPower;
    RfPowerCommandReader m_powerReader;
    RigServerConfig::PowerCommands m_power = RigServerConfig::PowerCommands::Cat;
    QList<Held> m_held;
    int m_unexpectedReplies = 0;
};
