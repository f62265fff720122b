#pragma once

#include <QByteArray>
#include <QList>

#include <memory>

class SimulatedRig;

// The CAT dialect a simulated rig speaks on its serial line: how the byte stream is cut into
// commands, and what the rig answers to each. Every dialect reads and changes the same
// SimulatedRig, so the control channel and the fault modes work alike for all of them.
class RigDialect {
public:
    virtual ~RigDialect() = default;

    // The byte that ends every command and every answer (';' for text CAT, 0xFD for CI-V).
    virtual char terminator() const = 0;
    // The bytes the rig sends back for one command (which ends in the terminator), empty
    // when it sends nothing.
    virtual QByteArray handle(const QByteArray& command) = 0;
    // The command as one line of the command log: text as received, binary frames in hex.
    virtual QByteArray logLine(const QByteArray& command) const { return command; }

    // The dialect of the named rig ("ts2000", "ic7300", "ft991a"), or null for another name.
    static std::unique_ptr<RigDialect> create(const QByteArray& rigName, SimulatedRig& rig);
    static QList<QByteArray> rigNames();
};
