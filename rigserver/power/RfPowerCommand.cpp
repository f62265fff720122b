/*
 * Splits a power command from the panel into a header, optional watts and the reply end, using the
 * reply length to find where the header ends, and builds the reply to a query from the same parts.
 * RfPowerCommandReader wraps the split and remembers each query's header, so that a later command
 * reading as a set is accepted only under a header a query has already had. A command that does
 * not fit raises RigError, with the command shown in readable form.
 */
#include "rigserver/power/RfPowerCommand.h"

#include "riglink/RigError.h"

#include <algorithm>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The command as an operator can read it in a message: printable ASCII as it is, every other
// byte as \xNN.
std::string printable(const QByteArray& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped as well, so a literal "\x41" in a command cannot be mistaken
        // for an escaped byte.
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            text += c;
        } else {
            text += "\\x";
            text += digits[byte >> 4];
            text += digits[byte & 0x0F];
        }
    }
    return text;
}

[[noreturn]] void cannotRead(const QByteArray& command, const std::string& why)
{
    throw RigError("The power command \"" + printable(command) + "\" cannot be read: " + why);
}

} // namespace

RfPowerCommand RfPowerCommand::read(const QByteArray& command, int replyLength, const QByteArray& replyEnd)
{
    // An empty reply end matches every command.
    if (!command.endsWith(replyEnd))
        cannotRead(command, "it does not end with the reply end \"" + printable(replyEnd) + "\"");
    const QByteArray body = command.chopped(replyEnd.size());
    // Example: reply length 9 and end ";" give 9 - 1 - 3 = 5, so "EX048040;" splits into the
    // header "EX048" and the digits "040".
    const qsizetype headerLength = qsizetype(replyLength) - replyEnd.size() - ReplyDigits;
    const std::string rule = "the header is as long as the reply length " + std::to_string(replyLength)
                             + " less three digits and the reply end";
    // A header length of zero or less means the reply length cannot hold its own parts, as with
    // reply length 4 and end ";".
    if (headerLength < 1)
        cannotRead(command, "the reply length " + std::to_string(replyLength)
                                + " leaves no room for a header before three digits and the reply end");
    if (headerLength > body.size())
        cannotRead(command, "it is shorter than its header (" + rule + ")");

    RfPowerCommand read;
    read.header = body.left(headerLength);
    read.replyEnd = replyEnd;
    QByteArray digits = body.mid(headerLength);
    if (!std::all_of(digits.cbegin(), digits.cend(), isDigit))
        cannotRead(command, "after its header \"" + printable(read.header) + "\" come no whole watts (" + rule + ")");
    // No digits after the header makes the command a query, and watts stays empty.
    if (!digits.isEmpty()) {
        while (digits.size() > 1 && digits.startsWith('0'))
            digits.remove(0, 1);
        bool ok = false;
        // Nine digits cannot overflow the conversion. Longer runs are forced above MaxWatts, so
        // they are refused by the same check.
        const qlonglong watts = digits.size() <= 9 ? digits.toLongLong(&ok) : MaxWatts + 1LL;
        if (!ok || watts > MaxWatts)
            cannotRead(command, "more than " + std::to_string(MaxWatts) + " W");
        read.watts = int(watts);
    }
    return read;
}

QByteArray RfPowerCommand::reply(int watts) const
{
    // rightJustified pads but never cuts: 40 becomes "040", and 1500 stays "1500".
    return header + QByteArray::number(watts).rightJustified(ReplyDigits, '0') + replyEnd;
}

RfPowerCommand RfPowerCommandReader::read(const QByteArray& command, int replyLength, const QByteArray& replyEnd)
{
    const RfPowerCommand read = RfPowerCommand::read(command, replyLength, replyEnd);
    // Every query adds its header. A repeated header changes nothing, and a set is checked against
    // all the headers seen so far.
    if (read.isQuery()) {
        m_queryHeaders.insert(read.header);
    } else if (!m_queryHeaders.contains(read.header)) {
        cannotRead(command, "it reads as a set of " + std::to_string(*read.watts) + " W after the header \""
                                + printable(read.header) + "\" (the reply length " + std::to_string(replyLength)
                                + " less three digits and the reply end), yet no power query has had that header; "
                                  "a query with a longer header and too short a reply length looks the same");
    }
    return read;
}
