#pragma once

#include "rigserver/protocol/RigctldCommand.h"
#include "rigserver/protocol/RigctldReply.h"

#include <QByteArray>
#include <QList>

#include <deque>

// Matches rigctld's reply stream to the requests sent, in order. It takes the bytes as they
// arrive (lines split across reads, several lines in one read) and survives what a broken or
// foreign server may send: garbage lines are dropped, a reply that names a later request
// finishes the requests before it as unanswered, and "W" requests that rigctld leaves
// without a reply (its dummy rig never answers) are finished when the next reply starts.
//
// rigctld keeps the reply separator in one place for all its clients, so while another
// program talks to the same rigctld a reply asked for with ';' may come with its fields on
// lines of their own. Both forms, and a mix of the two, are read alike.
class RigctldReplyParser {
public:
    void expect(quint64 id, const RigctldCommand& command);
    QList<RigctldReply> feed(const QByteArray& bytes);

    // Forgets all pending requests and buffered bytes (the connection was dropped).
    void clear();

    int pendingCount() const { return int(m_pending.size()); }
    // Lines that matched no request since the last clear().
    int garbageLines() const { return m_garbageLines; }

private:
    struct Pending {
        quint64 id;
        RigctldCommand command;
    };

    void takeLine(QByteArray line, QList<RigctldReply>& done);
    bool finishRecord(const QByteArray& line, QList<RigctldReply>& done);
    bool finishCheckVfoMode(const QByteArray& line, QList<RigctldReply>& done);
    // Takes the start of a W reply: true when the line belongs to it. rest is what remains of
    // the line for the next request (empty when the line is used up).
    bool startRaw(const QByteArray& line, QByteArray& rest, QList<RigctldReply>& done);
    bool takeDumpStateLine(const QByteArray& line, QList<RigctldReply>& done);
    bool takeRawReplyPart(const QByteArray& line, QList<RigctldReply>& done);
    void finishUnanswered(QList<RigctldReply>& done);
    void forgetPartialReply();
    static RigctldReply replyFor(const Pending& pending);

    std::deque<Pending> m_pending;
    QByteArray m_buffer;
    // A named reply whose "RPRT n" has not come yet, its lines joined by ';'.
    QByteArray m_recordText;
    int m_recordLines = 0;
    // A W reply's echo was read at the end of its line; its "Reply: " line comes next.
    bool m_rawAwaitingReplyPart = false;
    // A W reply's bytes were read; its "RPRT n" line comes next.
    bool m_rawAwaitingResult = false;
    QByteArray m_rawReply;
    // A dump_state reply has begun: the data lines read of it so far, and the model line.
    bool m_dumpStarted = false;
    int m_dumpLines = 0;
    QByteArray m_dumpModel;
    int m_garbageLines = 0;
};
