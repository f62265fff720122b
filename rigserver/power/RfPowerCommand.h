#pragma once

#include <QByteArray>
#include <QSet>

#include <optional>

// A custom command read as a power command, for rigs whose power the server sets through
// Hamlib's RF power level: the header, then the watts as decimal digits (none: a query), then
// the reply end, as the panel frames its power commands ("EX048;", "EX048040;").
//
// A header may itself end in digits ("EX048"), so the digits alone cannot tell where it ends.
// The reply length does: the reply the panel expects is the header, three digits and the
// reply end ("EX048050;", 9 bytes), so the header is the reply length less three digits and
// the reply end. A command that does not read that way raises RigError, naming it.
struct RfPowerCommand {
    // The most watts a set may ask for (the conversion to milliwatts stays in 32 bits).
    static constexpr int MaxWatts = 1000000;
    // The digits of the watts in a reply, at least.
    static constexpr int ReplyDigits = 3;

    QByteArray header;
    QByteArray replyEnd;
    std::optional<int> watts; // empty: a query

    bool isQuery() const { return !watts.has_value(); }

    // Raises RigError, naming the command, when it is not of that shape.
    static RfPowerCommand read(const QByteArray& command, int replyLength, const QByteArray& replyEnd);

    // The answer to a query: the header, the watts with zeros in front to three digits (more
    // when needed), the reply end ("EX048" 40 ";" → "EX048040;").
    QByteArray reply(int watts) const;
};

// Power commands in the order the panel sends them: it sends a set only once a query has been
// answered, with the header of its queries (the same header for both by default). A query
// whose reply length is too short for its header ("EX048;" with reply length 6) reads, by
// the reply length alone, as a set ("EX" and 48 W). So a set is carried out only after its
// header, and a command that reads as a set under a header no query has had is refused,
// naming it: a query is never taken for a setting.
class RfPowerCommandReader {
public:
    // Raises RigError, naming the command, when it is of no power command's shape or reads
    // as a set under a header no query read before it had.
    RfPowerCommand read(const QByteArray& command, int replyLength, const QByteArray& replyEnd);

private:
    QSet<QByteArray> m_queryHeaders;
};
