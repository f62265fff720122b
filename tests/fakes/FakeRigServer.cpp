/*
 * A scripted rig-control server for tests. FakeRig forwards every property getter, setter and raw
 * command to the server's read, write, statusText and sendCommand, and each of these first passes
 * a text line to record(), which keeps it and throws RigError when a registered failure matches. A
 * read looks first for an out-of-range frequency, then for queued values, then for the steady
 * value, which defaults to 0. Writes are only recorded. Events fire only through the raise
 * methods, and each rig from FirstRig keeps a raw pointer back to this server, so the server must
 * outlive every rig it hands out.
 */
#include "fakes/FakeRigServer.h"

#include "riglink/FreqOutOfRange.h"
#include "riglink/RigError.h"
#include "riglink/RigStates.h"

namespace {

// A rig whose every call turns into a recorded text line on the server, so a test can script it
// and check it.
class FakeRig : public IRigX {
public:
    explicit FakeRig(FakeRigServer* server) : m_server(server) {}

    std::int32_t VfoAFreq() override { return m_server->read("VfoAFreq"); }
    void SetVfoAFreq(std::int32_t hz) override { m_server->write("VfoAFreq", hz); }
    std::int32_t VfoBFreq() override { return m_server->read("VfoBFreq"); }
    void SetVfoBFreq(std::int32_t hz) override { m_server->write("VfoBFreq", hz); }
    std::int32_t VfoState() override { return m_server->read("VfoState"); }
    void SetVfoState(std::int32_t state) override { m_server->write("VfoState", state); }
    std::int32_t SplitState() override { return m_server->read("SplitState"); }
    void SetSplitState(std::int32_t state) override { m_server->write("SplitState", state); }
    std::int32_t RigMode() override { return m_server->read("RigMode"); }
    void SetRigMode(std::int32_t mode) override { m_server->write("RigMode", mode); }
    std::int32_t Status() override { return m_server->read("Status"); }
    // Goes through statusText, so the call is recorded as "read StatusStr" and can be failed under
    // that text, apart from "read Status".
    QString StatusStr() override { return m_server->statusText(); }
    void SendRigCommand(const ByteArrayVariant& command, std::int32_t replyLength,
                        const ByteArrayVariant& replyEnd) override
    {
        m_server->sendCommand(command, replyLength, replyEnd);
    }

private:
    FakeRigServer* m_server;
};

} // namespace

FakeRigServer::FakeRigServer()
{
    // Until a test sets them, VFO and split states read as unknown and the status reads as online;
    // any other property reads as 0.
    m_values.insert("VfoState", RigState::VfoUnknown);
    m_values.insert("SplitState", RigState::VfoUnknown);
    m_values.insert("Status", RigStatus::Online);
}

void FakeRigServer::setValue(const QString& property, std::int32_t value)
{
    m_values.insert(property, value);
    // Dropping the out-of-range entry lets the property read normally again. Queued values are
    // left alone and are still returned before the new value.
    m_outOfRange.remove(property);
}

void FakeRigServer::setOutOfRangeFreq(const QString& property, std::int64_t freqHz)
{
    m_outOfRange.insert(property, freqHz);
}

void FakeRigServer::queueReads(const QString& property, const QList<std::int32_t>& values)
{
    // Appends to any values already waiting, so two calls queue both lists in order.
    m_queued[property].append(values);
}

void FakeRigServer::failCall(const QString& call, const QString& message, int nth)
{
    // Replaces any earlier failure for the same text and restarts its count from zero.
    m_failures.insert(call, Failure{message, nth, 0});
}

void FakeRigServer::clearFailures()
{
    m_failures.clear();
}

QStringList FakeRigServer::rigCalls() const
{
    QStringList result;
    for (const QString& call : m_calls) {
        // Leaves out only calls recorded exactly as "FirstRig".
        if (call != QLatin1String("FirstRig"))
            result.append(call);
    }
    return result;
}

void FakeRigServer::record(const QString& call)
{
    // The call is kept before the failure check, so a call that throws still shows in calls().
    m_calls.append(call);
    // A failure may be registered for the exact call text or for its first words
    // ("write VfoState" matches "write VfoState 4096"; "SendRigCommand" matches any command).
    for (auto it = m_failures.begin(); it != m_failures.end(); ++it) {
        const QString& key = it.key();
        // The space is required, so "write VfoState" matches "write VfoState 4096" but not "write
        // VfoStateX 1".
        const bool matches = call == key || call.startsWith(key + QLatin1Char(' '));
        if (!matches)
            continue;
        // Every match is counted. With nth 2, the first matching call passes, the second throws,
        // and later ones pass because seen has moved beyond nth.
        ++it->seen;
        if (it->nth == 0 || it->nth == it->seen)
            throw RigError(it->message.toStdString());
    }
}

std::int32_t FakeRigServer::read(const QString& property)
{
    record(QStringLiteral("read ") + property);
    // The out-of-range check comes before the queue, so queued values are not used up while it
    // holds.
    const auto outOfRange = m_outOfRange.constFind(property);
    if (outOfRange != m_outOfRange.constEnd())
        throw FreqOutOfRange::reading(property == QLatin1String("VfoBFreq") ? Vfo::B : Vfo::A, *outOfRange);
    auto queued = m_queued.find(property);
    if (queued != m_queued.end() && !queued->isEmpty())
        return queued->takeFirst();
    // A property that was never set reads as 0.
    return m_values.value(property, 0);
}

QString FakeRigServer::statusText()
{
    record(QStringLiteral("read StatusStr"));
    return m_statusText;
}

void FakeRigServer::write(const QString& property, std::int32_t value)
{
    // A write of 14075000 to VfoBFreq is recorded as "write VfoBFreq 14075000" and stores nothing.
    record(QStringLiteral("write %1 %2").arg(property).arg(value));
}

QString FakeRigServer::hexBytes(const QByteArray& bytes)
{
    // toHex with a separator gives lowercase digits, such as "45 58 3b", and toUpper turns them
    // into "45 58 3B".
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

void FakeRigServer::sendCommand(const ByteArrayVariant& command, std::int32_t replyLength,
                                const ByteArrayVariant& replyEnd)
{
    // The parts are split by " | ", so a command with empty reply-end bytes ends with "| " and
    // nothing after it.
    record(QStringLiteral("SendRigCommand %1 | %2 | %3")
               .arg(hexBytes(command.bytes()))
               .arg(replyLength)
               .arg(hexBytes(replyEnd.bytes())));
}

void FakeRigServer::raiseStatusChange(int rigNumber)
{
    emit statusChange(rigNumber);
}

void FakeRigServer::raiseParamsChange(int rigNumber, int params)
{
    emit paramsChange(rigNumber, params);
}

void FakeRigServer::raiseCustomReply(int rigNumber, const ByteArrayVariant& command, const ByteArrayVariant& reply)
{
    emit customReply(rigNumber, command, reply);
}

void FakeRigServer::raiseVisibleChange()
{
    emit visibleChange();
}

void FakeRigServer::connectToServer()
{
    record(QStringLiteral("connect"));
}

std::shared_ptr<IRigX> FakeRigServer::FirstRig()
{
    record(QStringLiteral("FirstRig"));
    // Each call makes a new rig bound to this server.
    return std::make_shared<FakeRig>(this);
}

bool FakeRigServer::ServerDialogVisible()
{
    // Read as a property, so it is recorded and can be queued, set or failed like any other; any
    // nonzero value counts as visible.
    return read("ServerDialogVisible") != 0;
}

void FakeRigServer::SetServerDialogVisible(bool visible)
{
    // Recorded as "write ServerDialogVisible 1" or "... 0"; the stored value does not change.
    write("ServerDialogVisible", visible ? 1 : 0);
}
