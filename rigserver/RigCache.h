#pragma once

#include "riglink/Vfo.h"
#include "rigserver/RigSnapshot.h"

#include <QtGlobal>

#include <cstdint>

// The rig as the server knows it: which VFO receives and which transmits (split is on when
// they differ), both frequencies and the receiving VFO's mode (a RigMode value, 0: unknown).
struct RigReading {
    std::int64_t freqAHz = 0; // as the rig reported it: never cut to fit IRigX's 32 bits
    std::int64_t freqBHz = 0;
    Vfo rx = Vfo::Unknown;
    Vfo tx = Vfo::Unknown;
    std::int32_t rigMode = 0;

    bool splitOn() const { return rx != Vfo::Unknown && tx != Vfo::Unknown && rx != tx; }
    // The values IRigX reads: VfoState 128/256/512/1024 (1 while the receiving VFO is
    // unknown), SplitState 0x8000/0x10000 (1 while unknown).
    RigSnapshot snapshot() const;
    bool operator==(const RigReading&) const = default;
};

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
