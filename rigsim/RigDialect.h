#pragma once

#include "RigQuirks.h"
#include "SimulatedRig.h"

#include <QByteArray>
#include <QList>

#include <memory>

// The CAT dialect a simulated rig speaks on its serial line: how the byte stream is cut into
// commands, and what the rig answers to each. Every dialect reads and changes the same
// SimulatedRig, so the control channel and the fault modes work alike for all of them.
// A dialect also knows what its rig's front panel does with the VFOs, since rigs differ there.
class RigDialect {
public:
    // The keys on a rig's front panel that choose or copy VFOs.
    enum class PanelKey {
        SwitchVfo, // A/B
        CopyVfo,   // A=B (A>B on Yaesu rigs)
    };

    virtual ~RigDialect() = default;

    // The byte that ends every command and every answer (';' for text CAT, 0xFD for CI-V).
    virtual char terminator() const = 0;
    // The bytes the rig sends back for one command (which ends in the terminator), empty
    // when it sends nothing.
    virtual QByteArray handle(const QByteArray& command) = 0;
    // The command as one line of the command log: text as received, binary frames in hex.
    virtual QByteArray logLine(const QByteArray& command) const { return command; }

    // What the rig does when the operator presses the key. Most rigs: A/B makes the other VFO
    // receive (in split the VFO that received now transmits), A=B copies the receiving VFO's
    // frequency and mode to the other.
    virtual void press(PanelKey key);
    // Whether the rig can receive on the VFO at all (some receive on VFO A only).
    virtual bool canReceiveOn(SimulatedRig::Vfo) const { return true; }

    // The dialect of the named rig ("ts2000", "ts890s", "ic7300", "ft991a") with the quirks
    // asked for; null for another name or for a quirk that rig does not have.
    static std::unique_ptr<RigDialect> create(const QByteArray& rigName, SimulatedRig& rig, Quirks quirks = {});
    static QList<QByteArray> rigNames();
    // The quirks the named rig can have.
    static Quirks quirksOf(const QByteArray& rigName);

protected:
    explicit RigDialect(SimulatedRig& rig) : m_rig(rig) {}

    SimulatedRig& m_rig;
};
