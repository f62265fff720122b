#pragma once

#include "rigserver/power/CatCommands.h"
#include "rigserver/power/HamlibPower.h"
#include "rigserver/protocol/RigServerConfig.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class RigCache;
class RigctldRequests;

// The panel's custom commands. As the server is set (setPowerCommands), each goes to the rig
// as written (CatCommands), or, with power commands handled through Hamlib, each is a power
// command (RfPowerCommand) answered by HamlibPower through replied() just as the rig's own
// answer would be. Every answer of the rig to them is told by rigAnswered(), so a rig busy
// answering them is not taken for a silent one.
//
// A command given while the link is still being set up waits for it, up to holdUntil;
// when the link is ready it goes out in order before anything sent later.
class CustomCommands : public QObject {
    Q_OBJECT
public:
    CustomCommands(RigctldRequests& rigctld, const RigCache& cache, QObject* parent = nullptr);

    void setPowerCommands(RigServerConfig::PowerCommands power, int fullPowerW);
    // The binary CAT the rig speaks ("Icom's binary CI-V"), into which no text command is
    // written; empty when the rig takes text.
    void setBinaryCat(const QString& binaryCat) { m_binaryCat = binaryCat; }
    // Raises RigError when the command cannot be carried as the server is set: with Hamlib's
    // power level, a command that is no power command, or that cannot be told from a query
    // (see RfPowerCommandReader); as written, a text command to a rig that speaks binary CAT.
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
    void rigAnswered();

private:
    struct Held {
        QByteArray command;
        int replyLength;
        QByteArray replyEnd;
        qint64 untilMs;
    };

    RigctldRequests& m_rigctld;
    CatCommands m_cat;
    HamlibPower m_hamlibPower;
    RfPowerCommandReader m_powerReader;
    RigServerConfig::PowerCommands m_power = RigServerConfig::PowerCommands::Cat;
    QString m_binaryCat;
    QList<Held> m_held;
};
