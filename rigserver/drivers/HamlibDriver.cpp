#include "rigserver/drivers/HamlibDriver.h"

#include "rigserver/protocol/RigReadingParse.h"
#include "rigserver/protocol/RigStateMapping.h"
#include "rigserver/protocol/RigctldCommand.h"
#include "rigserver/protocol/RigctldRequests.h"

using RigReadingParse::parseFreq;

void HamlibDriver::startRound(PollRound& round, PollRequests& requests)
{
    m_splitOn = false;
    const bool vfoMode = m_rigctld.vfoMode();
    const auto freq = [vfoMode](Vfo vfo) {
        return vfoMode ? RigctldCommands::getFreq(true, RigStateMapping::vfoName(vfo))
                       : RigctldCommands::getVfoInfo(RigStateMapping::vfoName(vfo));
    };
    const auto takeFreq = [&requests](Vfo vfo) {
        return [&requests, vfo](PollRound& round, const RigctldReply& reply) {
            if (!reply.ok() || !parseFreq(reply, vfo == Vfo::B ? round.reading.freqBHz : round.reading.freqAHz))
                return requests.fail(round, reply);
            requests.heard();
        };
    };
    requests.ask(freq(Vfo::A), takeFreq(Vfo::A));
    if (round.probe)
        return;
    requests.ask(freq(Vfo::B), takeFreq(Vfo::B));
    requests.ask(RigctldCommands::getVfo(), [this, &requests](PollRound& round, const RigctldReply& reply) {
        // Hamlib 4.5's IC-7300 backend cannot read which VFO receives ("Feature not
        // available"): it is the one last selected through this server (A at first).
        if (reply.answered && (reply.result == HamlibNotAvailable || reply.result == HamlibNotImplemented)) {
            requests.heard();
            round.reading.rx = m_selectedRx;
            return;
        }
        if (!reply.ok())
            return requests.fail(round, reply);
        requests.heard();
        round.reading.rx = RigStateMapping::vfoFromName(reply.value("VFO"));
    });
    requests.ask(RigctldCommands::getSplit(vfoMode), [this, &requests](PollRound& round, const RigctldReply& reply) {
        if (!reply.ok())
            return requests.fail(round, reply);
        requests.heard();
        // The VFO named is kept in tx for now; settleRound() settles it once rx is known.
        m_splitOn = reply.value("Split").trimmed().toInt() != 0;
        round.reading.tx = RigStateMapping::vfoFromName(reply.value("TX VFO"));
    });
    requests.ask(RigctldCommands::getMode(vfoMode), [](PollRound& round, const RigctldReply& reply) {
        // Some backends cannot read the mode; the rest of the round still counts.
        if (reply.ok())
            round.reading.rigMode = RigStateMapping::rigModeFromName(reply.value("Mode").trimmed());
    });
}

void HamlibDriver::settleRound(PollRound& round, const RigReading&)
{
    // Hamlib's split read: off means transmit on the receiving VFO; on names the transmitting
    // VFO, or means the other one when it names the receiving VFO.
    Vfo tx = round.reading.tx;
    if (!m_splitOn)
        tx = round.reading.rx;
    else if (tx == round.reading.rx || tx == Vfo::Unknown)
        tx = otherVfo(round.reading.rx);
    round.reading.tx = tx;
}

quint64 HamlibDriver::writeFreq(Vfo vfo, std::int32_t freqHz, const RigReading& view)
{
    if (m_rigctld.vfoMode())
        return m_rigctld.send(RigctldCommands::setFreq(true, RigStateMapping::vfoName(vfo), freqHz), {});
    if (vfo == view.rx || view.rx == Vfo::Unknown)
        return m_rigctld.send(RigctldCommands::setFreq(false, {}, freqHz), {});
    // Without VFO mode only the receiving VFO can be tuned: visit the other one.
    m_rigctld.send(RigctldCommands::setVfo(RigStateMapping::vfoName(vfo)), {});
    m_rigctld.send(RigctldCommands::setFreq(false, {}, freqHz), {});
    return m_rigctld.send(RigctldCommands::setVfo(RigStateMapping::vfoName(view.rx)), {});
}

quint64 HamlibDriver::selectVfo(Vfo rx, Vfo tx)
{
    m_selectedRx = rx;
    quint64 id = m_rigctld.send(RigctldCommands::setVfo(RigStateMapping::vfoName(rx)), {});
    if (tx != rx)
        id = m_rigctld.send(RigctldCommands::setSplit(m_rigctld.vfoMode(), RigStateMapping::vfoName(rx), true,
                                                      RigStateMapping::vfoName(tx)),
                            {});
    return id;
}

quint64 HamlibDriver::setVfos(Vfo rx, Vfo tx)
{
    m_selectedRx = rx;
    const QByteArray rxName = RigStateMapping::vfoName(rx);
    m_rigctld.send(RigctldCommands::setVfo(rxName), {});
    return m_rigctld.send(
        RigctldCommands::setSplit(m_rigctld.vfoMode(), rxName, rx != tx, RigStateMapping::vfoName(tx)), {});
}

quint64 HamlibDriver::setTransmitVfo(Vfo rx, Vfo tx)
{
    return m_rigctld.send(RigctldCommands::setSplit(m_rigctld.vfoMode(), RigStateMapping::vfoName(rx), rx != tx,
                                                    RigStateMapping::vfoName(tx)),
                          {});
}

quint64 HamlibDriver::writeMode(const QByteArray& name)
{
    return m_rigctld.send(RigctldCommands::setMode(m_rigctld.vfoMode(), name), {});
}
