#pragma once

#include "riglink/Vfo.h"

#include <QByteArray>

#include <cstdint>

class RigCache;
class RigDriver;
class RigPoller;

// Writes: turns the panel's writes into requests through the rig's driver, queued in call
// order and sent without waiting, and lays each over the cache until the rig is read after
// it. Every write is checked before its first request goes out, so a write that cannot be
// made raises RigError having sent nothing.
//
// What the writes mean, for every rig:
// - a VFO select makes that VFO the receiving one and keeps split as it is (with split on,
//   the other VFO transmits), and always reaches the rig;
// - setTransmitVfo() chooses the transmitting VFO: SplitState 0x8000 means "transmit on VFO
//   B", 0x10000 "transmit on VFO A"; split is on when it differs from the receiving VFO;
// - the mode is the receiving VFO's.
class RigWriter {
public:
    RigWriter(RigCache& cache, RigPoller& poller);

    // The driver of the rig now connected (none: every write raises RigError).
    void setDriver(RigDriver* driver) { m_driver = driver; }

    void writeFreq(Vfo vfo, std::int32_t freqHz);
    void selectVfo(Vfo rx);
    void setVfos(Vfo rx, Vfo tx);
    void setTransmitVfo(Vfo tx);
    // rigMode: a RigMode value as read; 0 (unknown) writes nothing.
    void writeMode(std::int32_t rigMode);

private:
    RigDriver& driver() const;

    RigCache& m_cache;
    RigPoller& m_poller;
    RigDriver* m_driver = nullptr;
};
