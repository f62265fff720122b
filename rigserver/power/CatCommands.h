#pragma once

#include "rigserver/power/RfPowerCommand.h"
#include "rigserver/power/TransmitPoint.h"

#include <QByteArray>
#include <QObject>
#include <QSet>

#include <optional>
#include <utility>

class RigCache;
class RigctldRequests;

// Custom commands sent to the rig as written, with rigctld's "W", every byte written as \0xNN
// so nothing in them can start another rigctld command. rigctld ends the rig's reply at ';'
// (or CR) or after a byte count. Whatever the rig answered is handed on by replied(), also a
// reply that lacks the expected end or length (the panel decides what it makes of it); when
// replies keep coming otherwise than expected, a warning says so once. A rig that does not
// answer raises nothing (rigctld's dummy rig never answers "W"). Every answer of the rig is
// told by rigAnswered().
//
// The panel's power commands among them (RfPowerCommand: a query, and sets under the header
// of a query) are read for what they are:
// - A rig that takes a set answers nothing to it (Kenwood's text CAT), so rigctld would wait
//   out its whole timeout for an answer, holding the link. Where the reply ends at ';' or CR,
//   the query under the set's header goes out in the same request: the rig's next answer ends
//   the read at once. A reading confirms the set and is handed on as the answer to that query;
//   any other answer (Kenwood's "?;") is a set the rig did not take, and the operator is told
//   (PowerProblems), naming the set and the answer.
// - A reading above what the rig can send (more than its full power at the transmit frequency
//   and mode, where Hamlib knows it, or more than three digits hold) is no reading: it is not
//   handed on, and the operator is told once while it repeats.
class CatCommands : public QObject {
    Q_OBJECT
public:
    CatCommands(RigctldRequests& rigctld, const RigCache& cache, QObject* parent = nullptr);

    // Checked by the caller: command is 1 to RigctldCommands::MaxRawCommandBytes bytes.
    void send(const QByteArray& command, int replyLength, const QByteArray& replyEnd);
    // The connection was lost: what was learnt of the rig's full power is asked again.
    void drop();

signals:
    void replied(const QByteArray& command, const QByteArray& reply);
    void rigAnswered();

private:
    void sendAsWritten(const QByteArray& command, int replyLength, const QByteArray& replyEnd);
    void sendQuery(const QByteArray& command, int replyLength, const RfPowerCommand& query);
    void sendSet(const QByteArray& command, const RfPowerCommand& set);
    // Hands a reading on unless it cannot be the rig's power.
    void handOnReading(const QByteArray& query, const QByteArray& answer, const RfPowerCommand& power);
    // Asks Hamlib for the rig's full power at the transmit point, unless it is known there.
    void learnFullPower();
    // The rig answered these bytes to a request.
    void heard(const QByteArray& answer);
    // Counts replies that do not end or measure as expected; warns at the third in a row.
    void checkReplyShape(const QByteArray& reply, int replyLength, const QByteArray& replyEnd);

    RigctldRequests& m_rigctld;
    const RigCache& m_cache;
    // The headers (with their reply ends) of the power queries sent so far.
    QSet<std::pair<QByteArray, QByteArray>> m_queryHeaders;
    std::optional<TransmitPoint> m_fullPowerAt; // where the full power was asked
    std::optional<int> m_fullPowerW;            // empty: Hamlib cannot tell it there
    int m_unexpectedReplies = 0;
};
