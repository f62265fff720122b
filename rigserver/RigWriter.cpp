/*
 * Applies frequency, VFO, split and mode changes to the rig through the rigctld link. When the
 * poller reports a Kenwood rig, raw CAT bytes are sent; otherwise rigctld commands are used, with
 * or without VFO mode. After each write, the intended value goes into the poller's cache with the
 * id of the last command sent, and an early poll is requested.
 */
#include "rigserver/RigWriter.h"

#include "riglink/RigError.h"
#include "rigserver/KenwoodCat.h"
#include "rigserver/RigPoller.h"
#include "rigserver/RigStateMapping.h"
#include "rigserver/RigctldCommand.h"
#include "rigserver/RigctldLink.h"

#include <string>

RigWriter::RigWriter(RigctldLink& link, RigPoller& poller) : m_link(link), m_poller(poller) {}

quint64 RigWriter::sendRaw(const QByteArray& catBytes)
{
    // Sends the bytes through rigctld without waiting for a rig reply and returns the command id.
    return m_link.send(RigctldCommands::sendRawNoReply(catBytes), {});
}

void RigWriter::writeFreq(Vfo vfo, std::int32_t freqHz)
{
    // Zero or negative frequencies throw RigError before anything is sent.
    if (freqHz <= 0)
        throw RigError("Invalid frequency: " + std::to_string(freqHz) + " Hz");
    const RigReading view = m_poller.cache().view();
    quint64 id = 0;
    if (m_poller.kenwood()) {
        id = sendRaw(KenwoodCat::writeFreq(vfo, freqHz));
    } else if (m_link.vfoMode()) {
        id = m_link.send(RigctldCommands::setFreq(true, RigStateMapping::vfoName(vfo), freqHz), {});
    } else if (vfo == view.rx || view.rx == Vfo::Unknown) {
        id = m_link.send(RigctldCommands::setFreq(false, {}, freqHz), {});
    } else {
        // Without VFO mode only the receiving VFO can be tuned: visit the other one.
        m_link.send(RigctldCommands::setVfo(RigStateMapping::vfoName(vfo)), {});
        m_link.send(RigctldCommands::setFreq(false, {}, freqHz), {});
        // The id of the switch back, the last of the three commands, is the one recorded with the
        // cache.
        id = m_link.send(RigctldCommands::setVfo(RigStateMapping::vfoName(view.rx)), {});
    }
    m_poller.cache().wroteFreq(vfo, freqHz, id);
    m_poller.pollSoon();
}

// Selects the receiving VFO, then sets split on exactly when rx and tx differ. Example: rx A, tx B
// sends set_vfo VFOA, then split on with VFOB. The id returned is the split command's.
quint64 RigWriter::sendVfos(Vfo rx, Vfo tx)
{
    if (m_poller.kenwood())
        return sendRaw(KenwoodCat::selectVfos(rx, tx));
    const bool vfoMode = m_link.vfoMode();
    const QByteArray rxName = RigStateMapping::vfoName(rx);
    m_link.send(RigctldCommands::setVfo(rxName), {});
    return m_link.send(RigctldCommands::setSplit(vfoMode, rxName, rx != tx, RigStateMapping::vfoName(tx)), {});
}

void RigWriter::selectVfo(Vfo rx)
{
    const RigReading view = m_poller.cache().view();
    // Keeps the current split state: with split on, transmit moves to the other VFO. Example: rx B
    // with split on gives tx A.
    const Vfo tx = view.splitOn() ? otherVfo(rx) : rx;
    quint64 id = 0;
    if (m_poller.kenwood()) {
        id = sendRaw(KenwoodCat::selectVfos(rx, tx));
    } else {
        id = m_link.send(RigctldCommands::setVfo(RigStateMapping::vfoName(rx)), {});
        if (view.splitOn())
            id = m_link.send(RigctldCommands::setSplit(m_link.vfoMode(), RigStateMapping::vfoName(rx), true,
                                                       RigStateMapping::vfoName(tx)),
                             {});
    }
    m_poller.cache().wroteVfos(rx, tx, id);
    m_poller.pollSoon();
}

void RigWriter::setVfos(Vfo rx, Vfo tx)
{
    const quint64 id = sendVfos(rx, tx);
    m_poller.cache().wroteVfos(rx, tx, id);
    m_poller.pollSoon();
}

void RigWriter::setTransmitVfo(Vfo tx)
{
    const RigReading view = m_poller.cache().view();
    // An unknown receiving VFO is assumed to be A.
    const Vfo rx = view.rx == Vfo::Unknown ? Vfo::A : view.rx;
    quint64 id = 0;
    if (m_poller.kenwood())
        id = sendRaw(KenwoodCat::transmitVfo(tx));
    else
        id = m_link.send(RigctldCommands::setSplit(m_link.vfoMode(), RigStateMapping::vfoName(rx), rx != tx,
                                                   RigStateMapping::vfoName(tx)),
                         {});
    m_poller.cache().wroteVfos(rx, tx, id);
    m_poller.pollSoon();
}

void RigWriter::writeMode(std::int32_t rigMode)
{
    if (rigMode == 0)
        return; // the mode could not be read: there is nothing to copy
    const QByteArray name = RigStateMapping::modeName(rigMode);
    if (name.isEmpty())
        throw RigError("Invalid mode: " + std::to_string(rigMode));
    // modeDigit returns 0 for a mode with no Kenwood digit, and that mode then goes through
    // rigctld's set_mode even on a Kenwood rig.
    const char digit = m_poller.kenwood() ? KenwoodCat::modeDigit(name) : 0;
    const quint64 id = digit != 0 ? sendRaw(KenwoodCat::writeMode(digit))
                                  : m_link.send(RigctldCommands::setMode(m_link.vfoMode(), name), {});
    m_poller.cache().wroteMode(rigMode, id);
    m_poller.modeWritten();
    m_poller.pollSoon();
}
