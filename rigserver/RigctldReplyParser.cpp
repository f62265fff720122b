/*
 * Turns rigctld's byte stream into one reply per request, matched in order against the queue that
 * expect() fills as commands are sent. feed() cuts the input into whole lines and passes each to
 * takeLine, which picks a handler by the kind of the request at the head of the queue. Dump-state
 * and raw replies span several lines, so their progress lives in m_dumpLines, m_dumpModel,
 * m_rawAwaitingResult and m_rawReply between calls. A line that fits no head but names a later
 * request ends the earlier ones unanswered; lines that match nothing only raise m_garbageLines.
 * clear() resets the queue and all of that state together.
 */
#include "rigserver/RigctldReplyParser.h"

#include <QRegularExpression>

namespace {

// "RPRT -5" → -5; false when the text is no result line.
bool parseResult(const QByteArray& text, int& result)
{
    if (!text.startsWith("RPRT "))
        return false;
    bool ok = false;
    // "RPRT " is five bytes, so "RPRT -5" leaves "-5". An empty or non-numeric tail makes toInt
    // fail, and the line is then not a result.
    result = text.mid(5).trimmed().toInt(&ok);
    return ok;
}

// rigctld prints a reply holding bytes outside ASCII as "\0x45\0xFE... <count>".
QByteArray decodeRigReply(const QByteArray& text)
{
    if (!text.startsWith("\\0x"))
        return text;
    // The pattern needs one or more groups of backslash, "0x" and two hex digits, then a space and
    // a decimal count; any other form is returned unchanged.
    static const QRegularExpression hexForm(QStringLiteral("^((?:\\\\0x[0-9A-Fa-f]{2})+) (\\d+)$"));
    const QRegularExpressionMatch match = hexForm.match(QString::fromLatin1(text));
    if (!match.hasMatch())
        return text;
    const QString hex = match.captured(1);
    QByteArray bytes;
    // Each group is five characters, with its two hex digits at offset 3: "\0x45\0xFE" gives 0x45
    // at i = 0 and 0xFE at i = 5, which is two bytes.
    for (qsizetype i = 0; i + 5 <= hex.size(); i += 5)
        bytes += char(hex.mid(i + 3, 2).toInt(nullptr, 16));
    return bytes;
}

bool isCheckVfoModeLine(const QByteArray& line)
{
    const QByteArray text = line.trimmed();
    // Recognises a CheckVfoMode answer in either the bare form or the labelled form, to find a
    // later request of that kind.
    return text == "0" || text == "1" || text.startsWith("ChkVFO: ");
}

bool startsWithName(const QByteArray& line, const QByteArray& name)
{
    // The colon must follow the name directly, so the name "get_freq" matches "get_freq:" but not
    // "get_freqa:".
    return line.startsWith(name + ':');
}

} // namespace

void RigctldReplyParser::expect(quint64 id, const RigctldCommand& command)
{
    m_pending.push_back({id, command});
}

void RigctldReplyParser::clear()
{
    m_pending.clear();
    m_buffer.clear();
    m_rawAwaitingResult = false;
    m_rawReply.clear();
    m_dumpLines = 0;
    m_dumpModel.clear();
    m_garbageLines = 0;
}

QList<RigctldReply> RigctldReplyParser::feed(const QByteArray& bytes)
{
    QList<RigctldReply> done;
    m_buffer += bytes;
    qsizetype start = 0;
    // start marks the first unread byte; a trailing part without '\n' stays in the buffer for the
    // next feed.
    for (qsizetype end = m_buffer.indexOf('\n'); end >= 0; end = m_buffer.indexOf('\n', start)) {
        takeLine(m_buffer.mid(start, end - start), done);
        start = end + 1;
    }
    m_buffer.remove(0, start);
    // A peer that never ends its line must not make the buffer grow without bound.
    if (m_buffer.size() > 64 * 1024) {
        m_buffer.clear();
        // The dropped text counts as one garbage line; the line that follows may begin mid-reply
        // and is then counted the same way.
        ++m_garbageLines;
    }
    return done;
}

RigctldReply RigctldReplyParser::replyFor(const Pending& pending)
{
    RigctldReply reply;
    reply.id = pending.id;
    reply.name = pending.command.name;
    return reply;
}

// The reply keeps answered unset. The multi-line state is reset because it belonged to this head
// request.
void RigctldReplyParser::finishUnanswered(QList<RigctldReply>& done)
{
    done.append(replyFor(m_pending.front()));
    m_pending.pop_front();
    m_rawAwaitingResult = false;
    m_rawReply.clear();
    m_dumpLines = 0;
    m_dumpModel.clear();
}

void RigctldReplyParser::takeLine(QByteArray line, QList<RigctldReply>& done)
{
    // The previous line was a raw reply's payload, and rigctld follows it with its own "RPRT n"
    // line.
    if (m_rawAwaitingResult) {
        int result = 0;
        if (parseResult(line.trimmed(), result)) {
            RigctldReply reply = replyFor(m_pending.front());
            reply.answered = true;
            reply.result = result;
            // The rig's bytes count as a reply only when rigctld reports success.
            reply.hasRigReply = result == 0;
            reply.rigReply = m_rawReply;
            done.append(reply);
            m_pending.pop_front();
            m_rawAwaitingResult = false;
            m_rawReply.clear();
            return;
        }
        // The rig's reply held a line break, or the stream is broken: its bytes cannot be
        // trusted, so the request ends without a reply and this line is read afresh.
        finishUnanswered(done);
    }

    // This is a loop because a raw reply can carry the next reply on the same line; startRaw hands
    // that tail back as the new line.
    while (!line.isEmpty()) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            return;
        // A line that arrives when no request is waiting is unsolicited.
        if (m_pending.empty()) {
            ++m_garbageLines;
            return;
        }
        const Pending& head = m_pending.front();
        switch (head.command.kind) {
        case RigctldCommand::Kind::DumpState:
            if (takeDumpStateLine(line, done))
                return;
            break;
        case RigctldCommand::Kind::CheckVfoMode:
            if (finishCheckVfoMode(line, done))
                return;
            break;
        case RigctldCommand::Kind::Record:
            if (finishRecord(line, done))
                return;
            break;
        case RigctldCommand::Kind::Raw: {
            QByteArray rest;
            if (startRaw(line, rest, done)) {
                line = rest;
                continue;
            }
            break;
        }
        }

        // Not the head's reply: if it names a later request, the ones before it were lost.
        auto later = m_pending.begin() + 1;
        for (; later != m_pending.end(); ++later) {
            if (later->command.kind == RigctldCommand::Kind::CheckVfoMode ? isCheckVfoModeLine(line)
                                                                          : startsWithName(line, later->command.name))
                break;
        }
        if (later == m_pending.end()) {
            ++m_garbageLines;
            return;
        }
        // With pending [A, B, C] and a line naming C, lost is 2, so A and B end unanswered. The
        // loop then reads the same line again with C at the head.
        const auto lost = later - m_pending.begin();
        for (qsizetype i = 0; i < lost; ++i)
            finishUnanswered(done);
    }
}

bool RigctldReplyParser::finishCheckVfoMode(const QByteArray& line, QList<RigctldReply>& done)
{
    QByteArray text = line.trimmed();
    if (text.startsWith("ChkVFO: "))
        text = text.mid(8);
    if (text != "0" && text != "1")
        return false;
    RigctldReply reply = replyFor(m_pending.front());
    reply.answered = true;
    reply.vfoMode = text == "1";
    done.append(reply);
    m_pending.pop_front();
    return true;
}

bool RigctldReplyParser::finishRecord(const QByteArray& line, QList<RigctldReply>& done)
{
    const Pending& head = m_pending.front();
    // A bare "RPRT n" line is no reply to a named request: taking it as one would let the
    // tail of a broken custom reply stand in for the next request's answer.
    if (!startsWithName(line, head.command.name))
        return false;
    int result = 0;
    // "get_vfo:;VFOA;RPRT 0;" splits into four parts. The empty last part is dropped, the result
    // is 0, and fields keeps only "VFOA", everything between the name and the result.
    QList<QByteArray> fields = line.split(';');
    while (!fields.isEmpty() && fields.last().trimmed().isEmpty())
        fields.removeLast();
    // At least the name and the result must be present.
    if (fields.size() < 2 || !parseResult(fields.last().trimmed(), result))
        return false;
    RigctldReply reply = replyFor(head);
    reply.answered = true;
    reply.result = result;
    reply.fields = fields.mid(1, fields.size() - 2);
    done.append(reply);
    m_pending.pop_front();
    return true;
}

bool RigctldReplyParser::startRaw(const QByteArray& line, QByteArray& rest, QList<RigctldReply>& done)
{
    const Pending& head = m_pending.front();
    if (!startsWithName(line, head.command.name))
        return false;
    const QByteArray echo = head.command.rawEcho + ';';
    // The echo of the raw command is searched anywhere after the name; without it the line is not
    // this request's reply.
    const qsizetype at = line.indexOf(echo);
    if (at < 0)
        return false;
    rest = line.mid(at + echo.size());

    static const QByteArray replyKey = "Reply: ";
    if (!rest.startsWith(replyKey)) {
        // rigctld wrote no reply part at all (its dummy rig): what follows is the next reply.
        RigctldReply reply = replyFor(head);
        reply.answered = true;
        done.append(reply);
        m_pending.pop_front();
        return true;
    }
    const QByteArray payload = rest.mid(replyKey.size());
    int result = 0;
    if (parseResult(payload, result)) {
        // The rig did not answer within rigctld's timeout.
        RigctldReply reply = replyFor(head);
        reply.answered = true;
        reply.result = result;
        done.append(reply);
        m_pending.pop_front();
        rest.clear();
        return true;
    }
    // Here the payload is the rig's bytes. The result line comes next and is taken at the top of
    // takeLine.
    m_rawAwaitingResult = true;
    m_rawReply = decodeRigReply(payload);
    rest.clear();
    return true;
}

bool RigctldReplyParser::takeDumpStateLine(const QByteArray& line, QList<RigctldReply>& done)
{
    // The first line must name the request. Each later line only advances the count until a result
    // line ends the reply.
    if (m_dumpLines == 0) {
        if (!startsWithName(line, m_pending.front().command.name))
            return false;
        m_dumpLines = 1;
        return true;
    }
    int result = 0;
    if (parseResult(line.trimmed(), result)) {
        RigctldReply reply = replyFor(m_pending.front());
        reply.answered = true;
        reply.result = result;
        // For a header, then "1234", then more lines, then "RPRT 0", the count reaches 2 on
        // "1234", which becomes the model; the later lines are skipped.
        reply.fields.append("Model: " + m_dumpModel);
        done.append(reply);
        m_pending.pop_front();
        m_dumpLines = 0;
        m_dumpModel.clear();
        return true;
    }
    if (++m_dumpLines == 2)
        m_dumpModel = line.trimmed();
    return true;
}
