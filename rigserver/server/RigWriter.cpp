/*
 * Each write follows the same order: check the input, fetch the driver (which raises RigError when
 * none is set), let the driver queue the rig's requests and return an id, lay the written value
 * over the cache under that id, then ask the poller to read again soon. Every check comes before
 * the driver call, so a refused write has sent nothing and left the cache as it was. The cache
 * keeps the id with the value, which lets it tell a later read of the rig from one made before the
 * write.
 */
#include "rigserver/server/RigWriter.h"

#include "riglink/RigError.h"
#include "rigserver/drivers/RigDriver.h"
#include "rigserver/protocol/RigCache.h"
#include "rigserver/protocol/RigStateMapping.h"
#include "rigserver/server/RigPoller.h"

#include <string>

RigWriter::RigWriter(RigCache& cache, RigPoller& poller) : m_cache(cache), m_poller(poller) {}

// With no driver set, every write stops here before any request is queued.
RigDriver& RigWriter::driver() const
{
    if (!m_driver)
        throw RigError("Rig is not responding");
    return *m_driver;
}

void RigWriter::writeFreq(Vfo vfo, std::int32_t freqHz)
{
    if (freqHz <= 0)
        throw RigError("Invalid frequency: " + std::to_string(freqHz) + " Hz");
    const quint64 id = driver().writeFreq(vfo, freqHz, m_cache.view());
    m_cache.wroteFreq(vfo, freqHz, id);
    m_poller.pollSoon();
}

void RigWriter::selectVfo(Vfo rx)
{
    const RigReading view = m_cache.view();
    // Split is kept as it is: selecting B with split on gives rx B and tx A, while with split off
    // it gives rx B and tx B.
    const Vfo tx = view.splitOn() ? otherVfo(rx) : rx;
    const quint64 id = driver().selectVfo(rx, tx);
    m_cache.wroteVfos(rx, tx, id);
    m_poller.pollSoon();
}

void RigWriter::setVfos(Vfo rx, Vfo tx)
{
    const quint64 id = driver().setVfos(rx, tx);
    m_cache.wroteVfos(rx, tx, id);
    m_poller.pollSoon();
}

void RigWriter::setTransmitVfo(Vfo tx)
{
    const RigReading view = m_cache.view();
    // An unread receiving VFO is taken as A, so setTransmitVfo(B) then writes rx A and tx B, which
    // is split on.
    const Vfo rx = view.rx == Vfo::Unknown ? Vfo::A : view.rx;
    const quint64 id = driver().setTransmitVfo(rx, tx);
    m_cache.wroteVfos(rx, tx, id);
    m_poller.pollSoon();
}

void RigWriter::writeMode(std::int32_t rigMode)
{
    if (rigMode == 0)
        return; // the mode could not be read: there is nothing to copy
    // An empty name means the value maps to no mode; the throw comes before driver() is called, so
    // nothing goes out.
    const QByteArray name = RigStateMapping::modeName(rigMode);
    if (name.isEmpty())
        throw RigError("Invalid mode: " + std::to_string(rigMode));
    const quint64 id = driver().writeMode(name);
    m_cache.wroteMode(rigMode, id);
    m_poller.pollSoon();
}
