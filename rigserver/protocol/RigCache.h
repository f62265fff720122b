#pragma once

#include "riglink/Vfo.h"
#include "rigserver/protocol/RigReading.h"

#include <QtGlobal>

#include <cstdint>

// What every read returns: the values the rig last reported, with the writes made since
// laid over them until the rig has been read after them. So quick steps add up (the second
// step reads the first one's frequency) while a change made on the rig itself, reported by
// a later poll, replaces what was written. Writes are known by the id of their rigctld
// request; a poll round whose first request was sent after a write reads the rig as that
// write left it, and ends the overlay of every write before it.
class RigCache {
public:
    const RigReading& reported() const { return m_reported; }
    RigReading view() const;

    void wroteFreq(Vfo vfo, std::int32_t freqHz, quint64 requestId);
    void wroteVfos(Vfo rx, Vfo tx, quint64 requestId);
    void wroteMode(std::int32_t rigMode, quint64 requestId);

    // A poll round that began with request firstRequestId read the rig as reading. Returns
    // the OnParamsChange bits of what the rig reported differently from before (0: nothing).
    std::int32_t roundRead(const RigReading& reading, quint64 firstRequestId);

    // Forgets the writes not yet read back (the link was lost: they may never have gone out).
    void dropWrites();

private:
    enum Field { FreqA = 1, FreqB = 2, Vfos = 4, Mode = 8 };
    void wrote(int field, quint64 requestId);

    RigReading m_reported;
    RigReading m_written;
    int m_writtenFields = 0;
    quint64 m_lastWriteId = 0;
};
