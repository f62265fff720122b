/*
 * Keeps the rig's last reported reading beside a second reading that holds writes, with a bit mask
 * of which written fields overlay the report. view merges the two. The wrote methods set fields
 * and remember the highest request id written. roundRead replaces the report, and clears the
 * overlay once a round began after the last write.
 */
#include "rigserver/protocol/RigCache.h"

#include "rigserver/protocol/RigStateMapping.h"

RigSnapshot RigReading::snapshot() const
{
    RigSnapshot snapshot;
    snapshot.freqAHz = freqAHz;
    snapshot.freqBHz = freqBHz;
    snapshot.rigMode = rigMode;
    // VFO and split states are set only when both VFOs are known; otherwise they keep
    // RigSnapshot's defaults.
    if (rx != Vfo::Unknown && tx != Vfo::Unknown) {
        snapshot.vfoState = RigStateMapping::vfoState(rx, splitOn());
        snapshot.splitState = splitOn() ? RigState::SplitOn : RigState::SplitOff;
    }
    return snapshot;
}

RigReading RigCache::view() const
{
    RigReading view = m_reported;
    if (m_writtenFields & FreqA)
        view.freqAHz = m_written.freqAHz;
    if (m_writtenFields & FreqB)
        view.freqBHz = m_written.freqBHz;
    // The receiving and transmitting VFOs are written together, so they overlay as a pair.
    if (m_writtenFields & Vfos) {
        view.rx = m_written.rx;
        view.tx = m_written.tx;
    }
    if (m_writtenFields & Mode)
        view.rigMode = m_written.rigMode;
    return view;
}

void RigCache::wrote(int field, quint64 requestId)
{
    m_writtenFields |= field;
    // Keeping the maximum means a write with a lower id, recorded later, cannot shorten the
    // overlay.
    m_lastWriteId = std::max(m_lastWriteId, requestId);
}

void RigCache::wroteFreq(Vfo vfo, std::int32_t freqHz, quint64 requestId)
{
    if (vfo == Vfo::A) {
        m_written.freqAHz = freqHz;
        wrote(FreqA, requestId);
    } else if (vfo == Vfo::B) {
        m_written.freqBHz = freqHz;
        wrote(FreqB, requestId);
    }
}

void RigCache::wroteVfos(Vfo rx, Vfo tx, quint64 requestId)
{
    m_written.rx = rx;
    m_written.tx = tx;
    wrote(Vfos, requestId);
}

void RigCache::wroteMode(std::int32_t rigMode, quint64 requestId)
{
    m_written.rigMode = rigMode;
    wrote(Mode, requestId);
}

std::int32_t RigCache::roundRead(const RigReading& reading, quint64 firstRequestId)
{
    // Changes are computed against the previous report, not against the overlaid view, so only
    // what the rig itself reported counts.
    const std::int32_t params = changedParams(m_reported.snapshot(), reading.snapshot());
    m_reported = reading;
    // Example: the last write id is 12. A round whose first request was 13 clears the overlay; a
    // round starting at 12 or below keeps it, because it may have read the rig before the write.
    if (firstRequestId > m_lastWriteId)
        m_writtenFields = 0;
    return params;
}

void RigCache::dropWrites()
{
    m_writtenFields = 0;
}
