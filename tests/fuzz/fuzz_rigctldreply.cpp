// libFuzzer target: rigctld's reply stream as the rig server reads it. The first bytes
// choose the requests waiting for replies, the rest is what the socket delivers. However
// broken the stream, the parser must
// - finish each request at most once, in the order the requests were sent;
// - account for every request: finished or still pending;
// - give the same replies whether the bytes come at once or split at any points.
#include "rigserver/protocol/RigctldCommand.h"
#include "rigserver/protocol/RigctldReplyParser.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "reply parser property broken: %s\n", what);
    std::abort();
}

RigctldCommand commandFor(std::uint8_t choice)
{
    using namespace RigctldCommands;
    switch (choice % 9) {
    case 0:
        return checkVfoMode();
    case 1:
        return getFreq(true, "VFOA");
    case 2:
        return getFreq(true, "VFOB");
    case 3:
        return getVfo();
    case 4:
        return getSplit(true);
    case 5:
        return getMode(true);
    case 6:
        return setFreq(true, "VFOB", 14075000);
    case 7:
        return sendRaw("EX048;", true, 9);
    default:
        return sendRaw("FA;", false, 14);
    }
}

struct Run {
    QList<RigctldReply> replies;
    int pending = 0;
};

// Sends the chosen requests, then feeds the stream in pieces that end at the given cuts.
Run feed(const QList<RigctldCommand>& commands, const QByteArray& stream, const QList<qsizetype>& cuts)
{
    RigctldReplyParser parser;
    quint64 id = 1;
    for (const RigctldCommand& command : commands)
        parser.expect(id++, command);
    Run run;
    qsizetype from = 0;
    for (qsizetype cut : cuts) {
        run.replies += parser.feed(stream.mid(from, cut - from));
        from = cut;
    }
    run.replies += parser.feed(stream.mid(from));
    run.pending = parser.pendingCount();
    return run;
}

bool sameReply(const RigctldReply& a, const RigctldReply& b)
{
    return a.id == b.id && a.name == b.name && a.answered == b.answered && a.result == b.result && a.fields == b.fields
           && a.vfoMode == b.vfoMode && a.hasRigReply == b.hasRigReply && a.rigReply == b.rigReply;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // Byte 0: how many requests (0-15); then one byte per request; then one byte giving
    // the distance between cuts for the split feed; the rest is the stream.
    const std::size_t count = data[0] % 16;
    if (size < 2 + count)
        return 0;
    QList<RigctldCommand> commands;
    for (std::size_t i = 0; i < count; ++i)
        commands << commandFor(data[1 + i]);
    const qsizetype step = 1 + data[1 + count] % 32;
    const QByteArray stream(reinterpret_cast<const char*>(data + 2 + count), qsizetype(size - 2 - count));

    // A line longer than the parser's 64 KB guard is dropped wherever the guard notices it;
    // below that, where the stream is cut cannot matter.
    if (stream.size() >= 64 * 1024)
        return 0;
    const Run whole = feed(commands, stream, {});
    QList<qsizetype> cuts;
    for (qsizetype at = step; at < stream.size(); at += step)
        cuts << at;
    const Run pieces = feed(commands, stream, cuts);

    quint64 lastId = 0;
    for (const RigctldReply& reply : whole.replies) {
        if (reply.id <= lastId || reply.id > quint64(count))
            fail("a request finished twice, out of order, or never sent");
        lastId = reply.id;
    }
    if (whole.replies.size() + whole.pending != qsizetype(count))
        fail("a request was lost");
    if (pieces.replies.size() != whole.replies.size() || pieces.pending != whole.pending)
        fail("the replies depend on how the stream was split");
    for (qsizetype i = 0; i < whole.replies.size(); ++i)
        if (!sameReply(whole.replies[i], pieces.replies[i]))
            fail("a reply depends on how the stream was split");
    return 0;
}
