#pragma once

#include "riglink/RigControlServer.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <cstdint>

// A scriptable stand-in for the rig-control server. It records every call in order as text
// ("FirstRig", "read VfoState", "write VfoBFreq 14075000",
// "SendRigCommand 45 58 30 34 38 3B | 9 | 3B"), returns scripted values, fails chosen calls,
// and raises events only when the test tells it to. Writes are recorded and change nothing.
class FakeRigServer : public RigControlServer {
    Q_OBJECT
public:
    FakeRigServer();

    // --- script ---
    // The value every read of a property returns ("VfoAFreq", "VfoBFreq", "VfoState",
    // "SplitState", "RigMode", "ServerDialogVisible").
    void setValue(const QString& property, std::int32_t value);
    // A frequency beyond what the rig link carries: every read of "VfoAFreq" or "VfoBFreq"
    // raises FreqOutOfRange with it, as the server does, until setValue() sets the property.
    void setOutOfRangeFreq(const QString& property, std::int64_t freqHz);
    // Values the next reads of a property return, one per read, before the steady value.
    void queueReads(const QString& property, const QList<std::int32_t>& values);
    // The call whose text equals call ("read VfoAFreq", "write VfoState 4096", "FirstRig",
    // "SendRigCommand", "connect") raises RigError(message), every time or only the nth time.
    void failCall(const QString& call, const QString& message, int nth = 0);
    void clearFailures();
    // What StatusStr returns (read as "read StatusStr").
    void setStatusText(const QString& text) { m_statusText = text; }

    // --- record ---
    QStringList calls() const { return m_calls; }
    // Calls other than "FirstRig".
    QStringList rigCalls() const;
    void clearCalls() { m_calls.clear(); }

    // --- events ---
    void raiseStatusChange(int rigNumber);
    void raiseParamsChange(int rigNumber, int params);
    void raiseCustomReply(int rigNumber, const ByteArrayVariant& command, const ByteArrayVariant& reply);
    void raiseVisibleChange();

    // --- RigControlServer ---
    void connectToServer() override;
    std::shared_ptr<IRigX> FirstRig() override;
    bool ServerDialogVisible() override;
    void SetServerDialogVisible(bool visible) override;

    // Used by the fake rig.
    QString statusText();
    std::int32_t read(const QString& property);
    void write(const QString& property, std::int32_t value);
    void sendCommand(const ByteArrayVariant& command, std::int32_t replyLength, const ByteArrayVariant& replyEnd);

    // Hex bytes separated by spaces ("45 58 3B"), as the call records show them.
    static QString hexBytes(const QByteArray& bytes);

private:
    void record(const QString& call);

    struct Failure {
        QString message;
        int nth = 0; // 0: every time
        int seen = 0;
    };

    QStringList m_calls;
    QHash<QString, std::int32_t> m_values;
    QHash<QString, std::int64_t> m_outOfRange;
    QHash<QString, QList<std::int32_t>> m_queued;
    QHash<QString, Failure> m_failures;
    QString m_statusText = QStringLiteral("Rig online");
};
