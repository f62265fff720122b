#include "rigserver/protocol/RigctldReplyParser.h"

#include <QRegularExpression>

namespace {

// "RPRT -5" → -5; false when the text is no result line.
bool parseResult(const QByteArray& text, int& result)
{
    if (!text.startsWith("RPRT "))
        return false;
    bool ok = false;
    result = text.mid(5).trimmed().toInt(&ok);
    return ok;
}

// rigctld prints a reply holding bytes outside ASCII as "\0x45\0xFE... <count>".
QByteArray decodeRigReply(const QByteArray& text)
{
    if (!text.startsWith("\\0x"))
        return text;
    static const QRegularExpression hexForm(QStringLiteral("^((?:\\\\0x[0-9A-Fa-f]{2})+) (\\d+)$"));
    const QRegularExpressionMatch match = hexForm.match(QString::fromLatin1(text));
    if (!match.hasMatch())
        return text;
    const QString hex = match.captured(1);
    QByteArray bytes;
    for (qsizetype i = 0; i + 5 <= hex.size(); i += 5)
        bytes += char(hex.mid(i + 3, 2).toInt(nullptr, 16));
    return bytes;
}

bool isCheckVfoModeLine(const QByteArray& line)
{
    const QByteArray text = line.trimmed();
    return text == "0" || text == "1" || text.startsWith("ChkVFO: ");
}

bool startsWithName(const QByteArray& line, const QByteArray& name)
{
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
    forgetPartialReply();
    m_garbageLines = 0;
}

void RigctldReplyParser::forgetPartialReply()
{
    m_recordText.clear();
    m_recordLines = 0;
    m_rawAwaitingReplyPart = false;
    m_rawAwaitingResult = false;
    m_rawReply.clear();
    m_dumpStarted = false;
    m_dumpLines = 0;
    m_dumpModel.clear();
}

QList<RigctldReply> RigctldReplyParser::feed(const QByteArray& bytes)
{
    QList<RigctldReply> done;
    m_buffer += bytes;
    qsizetype start = 0;
    for (qsizetype end = m_buffer.indexOf('\n'); end >= 0; end = m_buffer.indexOf('\n', start)) {
        takeLine(m_buffer.mid(start, end - start), done);
        start = end + 1;
    }
    m_buffer.remove(0, start);
    // A peer that never ends its line must not make the buffer grow without bound.
    if (m_buffer.size() > 64 * 1024) {
        m_buffer.clear();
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

void RigctldReplyParser::finishUnanswered(QList<RigctldReply>& done)
{
    if (!m_recordText.isEmpty())
        ++m_garbageLines;
    done.append(replyFor(m_pending.front()));
    m_pending.pop_front();
    forgetPartialReply();
}

void RigctldReplyParser::takeLine(QByteArray line, QList<RigctldReply>& done)
{
    if (m_rawAwaitingResult) {
        int result = 0;
        if (parseResult(line.trimmed(), result)) {
            RigctldReply reply = replyFor(m_pending.front());
            reply.answered = true;
            reply.result = result;
            reply.hasRigReply = result == 0;
            reply.rigReply = m_rawReply;
            done.append(reply);
            m_pending.pop_front();
            forgetPartialReply();
            return;
        }
        // The rig's reply held a line break, or the stream is broken: its bytes cannot be
        // trusted, so the request ends without a reply and this line is read afresh.
        finishUnanswered(done);
    }
    if (m_rawAwaitingReplyPart) {
        m_rawAwaitingReplyPart = false;
        if (takeRawReplyPart(line, done))
            return;
        // rigctld wrote no reply part at all (its dummy rig): this line is the next reply.
        RigctldReply reply = replyFor(m_pending.front());
        reply.answered = true;
        done.append(reply);
        m_pending.pop_front();
    }

    while (!line.isEmpty()) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            return;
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
        const auto lost = later - m_pending.begin();
        for (qsizetype i = 0; i < lost; ++i)
            finishUnanswered(done);
    }
}

bool RigctldReplyParser::finishCheckVfoMode(const QByteArray& line, QList<RigctldReply>& done)
{
    QByteArray text = line.trimmed();
    int result = 0;
    if (parseResult(text, result)) {
        // A server that does not know the request ("RPRT -11").
        RigctldReply reply = replyFor(m_pending.front());
        reply.answered = true;
        reply.result = result;
        done.append(reply);
        m_pending.pop_front();
        return true;
    }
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
    if (startsWithName(line, head.command.name)) {
        // A fresh start of the same reply: what was read before it was broken.
        if (!m_recordText.isEmpty())
            ++m_garbageLines;
        m_recordText = line;
        m_recordLines = 1;
    } else if (m_recordText.isEmpty()) {
        // A bare "RPRT n" line is no reply to a named request: taking it as one would let the
        // tail of a broken custom reply stand in for the next request's answer.
        return false;
    } else {
        for (auto later = m_pending.begin() + 1; later != m_pending.end(); ++later) {
            if (startsWithName(line, later->command.name))
                return false;
        }
        m_recordText += ';' + line;
        ++m_recordLines;
    }

    static constexpr int mostLinesInAReply = 32;
    int result = 0;
    QList<QByteArray> fields = m_recordText.split(';');
    while (!fields.isEmpty() && fields.last().trimmed().isEmpty())
        fields.removeLast();
    if (fields.size() < 2 || !parseResult(fields.last().trimmed(), result)) {
        if (m_recordLines >= mostLinesInAReply) {
            ++m_garbageLines;
            m_recordText.clear();
            m_recordLines = 0;
        }
        return true;
    }
    RigctldReply reply = replyFor(head);
    reply.answered = true;
    reply.result = result;
    reply.fields = fields.mid(1, fields.size() - 2);
    done.append(reply);
    m_pending.pop_front();
    forgetPartialReply();
    return true;
}

bool RigctldReplyParser::startRaw(const QByteArray& line, QByteArray& rest, QList<RigctldReply>& done)
{
    const Pending& head = m_pending.front();
    if (!startsWithName(line, head.command.name))
        return false;
    const QByteArray& echo = head.command.rawEcho;
    const qsizetype at = line.indexOf(echo);
    if (at < 0)
        return false;
    const qsizetype afterEcho = at + echo.size();
    if (afterEcho == line.size()) {
        // The echo ended its line: the reply part, if the rig gave one, is the next line.
        m_rawAwaitingReplyPart = true;
        rest.clear();
        return true;
    }
    if (line.at(afterEcho) != ';')
        return false;
    rest = line.mid(afterEcho + 1);
    if (rest.isEmpty()) {
        m_rawAwaitingReplyPart = true;
        return true;
    }
    if (takeRawReplyPart(rest, done)) {
        rest.clear();
        return true;
    }
    // rigctld wrote no reply part at all (its dummy rig): what follows is the next reply.
    RigctldReply reply = replyFor(head);
    reply.answered = true;
    done.append(reply);
    m_pending.pop_front();
    return true;
}

bool RigctldReplyParser::takeRawReplyPart(const QByteArray& text, QList<RigctldReply>& done)
{
    static const QByteArray replyKey = "Reply: ";
    if (!text.startsWith(replyKey))
        return false;
    const QByteArray payload = text.mid(replyKey.size());
    int result = 0;
    if (parseResult(payload, result)) {
        // The rig did not answer within rigctld's timeout.
        RigctldReply reply = replyFor(m_pending.front());
        reply.answered = true;
        reply.result = result;
        done.append(reply);
        m_pending.pop_front();
        return true;
    }
    m_rawAwaitingResult = true;
    m_rawReply = decodeRigReply(payload);
    return true;
}

bool RigctldReplyParser::takeDumpStateLine(const QByteArray& line, QList<RigctldReply>& done)
{
    if (!m_dumpStarted) {
        if (!startsWithName(line, m_pending.front().command.name))
            return false;
        m_dumpStarted = true;
        // With ';' as separator the protocol version shares the echo's line.
        const qsizetype separator = line.indexOf(';');
        m_dumpLines = separator >= 0 && !line.mid(separator + 1).trimmed().isEmpty() ? 1 : 0;
        return true;
    }
    int result = 0;
    if (parseResult(line.trimmed(), result)) {
        RigctldReply reply = replyFor(m_pending.front());
        reply.answered = true;
        reply.result = result;
        reply.fields.append("Model: " + m_dumpModel);
        done.append(reply);
        m_pending.pop_front();
        forgetPartialReply();
        return true;
    }
    if (++m_dumpLines == 2)
        m_dumpModel = line.trimmed();
    return true;
}
