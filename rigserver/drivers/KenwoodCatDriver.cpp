#include "rigserver/drivers/KenwoodCatDriver.h"

#include "rigserver/drivers/KenwoodCat.h"
#include "rigserver/protocol/RigReadingParse.h"
#include "rigserver/protocol/RigStateMapping.h"
#include "rigserver/protocol/RigctldCommand.h"
#include "rigserver/protocol/RigctldRequests.h"

using RigReadingParse::setFreq;

namespace {
// The mode is read through Hamlib at least every this many rounds (a data mode may change
// without the mode digit of "IF;" changing).
constexpr int ModeEveryRounds = 8;
} // namespace

void KenwoodCatDriver::startRound(PollRound& round, PollRequests& requests)
{
    m_modeAsked = false;
    m_modeDigit = 0;
    m_otherAsked = Vfo::Unknown;
    if (round.probe) {
        // By its length, as every round reads it (Hamlib's network rig relays no ';' end).
        requests.ask(RigctldCommands::sendRaw(KenwoodCat::readInfo, false, KenwoodCat::InfoLength),
                     [this, &requests](PollRound& round, const RigctldReply& reply) {
                         if (!reply.ok() || !reply.hasRigReply || !takeInfo(round, reply.rigReply, requests))
                             requests.fail(round, reply, true);
                     });
        return;
    }
    // "IF;" and the other VFO's "FA;"/"FB;" in one request: rigctld reads both answers by
    // their length, so a round is one request and one reply.
    m_otherAsked = otherVfo(m_lastRx == Vfo::Unknown ? Vfo::A : m_lastRx);
    requests.ask(RigctldCommands::sendRaw(KenwoodCat::readInfo + KenwoodCat::readFreq(m_otherAsked), false,
                                          KenwoodCat::InfoLength + KenwoodCat::FreqLength),
                 [this, &requests](PollRound& round, const RigctldReply& reply) {
                     const QByteArray answer = reply.rigReply;
                     const std::optional<std::int64_t> freqHz =
                         reply.ok() && reply.hasRigReply
                                 && answer.size() == KenwoodCat::InfoLength + KenwoodCat::FreqLength
                             ? KenwoodCat::parseFreq(m_otherAsked, answer.mid(KenwoodCat::InfoLength))
                             : std::nullopt;
                     if (!freqHz || !takeInfo(round, answer.left(KenwoodCat::InfoLength), requests))
                         return requests.fail(round, reply, true);
                     setFreq(round.reading, m_otherAsked, *freqHz);
                 });
    if (m_modeDue || m_roundsSinceMode + 1 >= ModeEveryRounds) {
        m_modeAsked = true;
        requests.ask(RigctldCommands::getMode(m_rigctld.vfoMode()),
                     [this](PollRound& round, const RigctldReply& reply) {
                         // Some backends cannot read the mode; the rest of the round still counts.
                         if (reply.ok()) {
                             m_hamlibModeName = reply.value("Mode").trimmed();
                             round.reading.rigMode = RigStateMapping::rigModeFromName(m_hamlibModeName);
                         }
                         m_modeDue = false;
                         m_roundsSinceMode = -1;
                     });
    }
}

bool KenwoodCatDriver::takeInfo(PollRound& round, const QByteArray& answer, PollRequests& requests)
{
    const std::optional<KenwoodCat::Info> info = KenwoodCat::parseInfo(answer);
    if (!info || info->rx == Vfo::Unknown)
        return false;
    requests.heard();
    round.reading.rx = info->rx;
    round.reading.tx = info->split ? otherVfo(info->rx) : info->rx;
    setFreq(round.reading, info->rx, info->freqHz);
    m_modeDigit = info->modeDigit;
    // Each VFO has a mode of its own: after a change of receiving VFO or mode digit, what
    // Hamlib said of the mode is out of date until the next round reads it again.
    if (!round.probe && !m_modeAsked && (info->rx != m_lastRx || info->modeDigit != m_lastModeDigit)) {
        m_hamlibModeName.clear();
        m_modeDue = true;
        round.readAgain = true;
    }
    return true;
}

void KenwoodCatDriver::settleRound(PollRound& round, const RigReading& lastReported)
{
    // The other VFO was asked from the previous round's receiving VFO; when that has changed
    // the round read the receiving VFO twice: the other VFO keeps the frequency the previous
    // round read, and the rig is read again at once. A first round that did so is not used.
    const bool otherUnread = m_otherAsked == round.reading.rx;
    if (otherUnread)
        round.readAgain = true;
    m_lastRx = round.reading.rx;
    if (otherUnread && lastReported.rx == Vfo::Unknown) {
        round.unused = true;
        return;
    }
    ++m_roundsSinceMode;
    m_lastModeDigit = m_modeDigit;
    // Hamlib's name is exact while it fits the rig's digit; when it does not, Hamlib
    // answered from its cache and the digit's own name holds.
    const QByteArray name =
        KenwoodCat::modeFitsDigit(m_hamlibModeName, m_modeDigit) ? m_hamlibModeName : KenwoodCat::modeName(m_modeDigit);
    round.reading.rigMode = RigStateMapping::rigModeFromName(name);
}

quint64 KenwoodCatDriver::sendRaw(const QByteArray& catBytes)
{
    return m_rigctld.send(RigctldCommands::sendRawNoReply(catBytes), {});
}

quint64 KenwoodCatDriver::writeFreq(Vfo vfo, std::int32_t freqHz, const RigReading&)
{
    return sendRaw(KenwoodCat::writeFreq(vfo, freqHz));
}

quint64 KenwoodCatDriver::selectVfo(Vfo rx, Vfo tx)
{
    return sendRaw(KenwoodCat::selectVfos(rx, tx));
}

quint64 KenwoodCatDriver::setVfos(Vfo rx, Vfo tx)
{
    return sendRaw(KenwoodCat::selectVfos(rx, tx));
}

quint64 KenwoodCatDriver::setTransmitVfo(Vfo, Vfo tx)
{
    return sendRaw(KenwoodCat::transmitVfo(tx));
}

quint64 KenwoodCatDriver::writeMode(const QByteArray& name)
{
    m_modeDue = true; // read it in the next round
    const char digit = KenwoodCat::modeDigit(name);
    if (digit != 0)
        return sendRaw(KenwoodCat::writeMode(digit));
    return m_rigctld.send(RigctldCommands::setMode(m_rigctld.vfoMode(), name), {});
}
