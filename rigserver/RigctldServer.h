#pragma once

#include "riglink/RigControlServer.h"
#include "rigserver/RigServerConfig.h"
#include "rigserver/RigSnapshot.h"
#include "rigserver/RigStateMapping.h"
#include "rigserver/RigctldReplyParser.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <map>
#include <memory>

class RigctldRig;
class RigProcesses;
class RigServerDialog;

// The rig-control server on Hamlib's rigctld. It talks rigctld's TCP protocol from the
// event loop (no threads, no waits): it polls the rig, keeps the cache that every read
// returns at once, sends writes and custom commands without waiting, and raises the
// server's events from the loop. It reconnects with a back-off when rigctld goes away and
// restarts the rigctld it started itself.
//
// While the rig is offline reads return the last values read, writes raise RigError
// ("Rig is not responding") and custom commands are dropped (no reply event comes, as
// with a rig that does not answer); nothing is kept to be sent later.
class RigctldServer : public RigControlServer {
    Q_OBJECT
public:
    struct Options {
        QString configPath = RigServerConfig::defaultPath();
        QString rigsimPath;  // empty: look next to the program, in the build tree, on the PATH
        QString rigctldPath; // empty: the PATH
    };

    RigctldServer();
    explicit RigctldServer(const Options& options);
    ~RigctldServer() override;

    void connectToServer() override;

    std::shared_ptr<IRigX> FirstRig() override;
    bool ServerDialogVisible() override;
    void SetServerDialogVisible(bool visible) override;

    // The cache and the rig's status.
    const RigSnapshot& snapshot() const { return m_snapshot; }
    bool online() const { return m_online; }
    bool connected() const { return m_socket.state() == QAbstractSocket::ConnectedState && m_ready; }
    bool ownsRigctld() const;
    const RigServerConfig& config() const { return m_config; }
    // Why the last applied settings could not connect, or empty.
    const QString& lastProblem() const { return m_lastProblem; }

    // Applies new settings at once: reconnects (restarting the rigctld we own) and raises
    // rigTypeChange(1) and statusChange(1). Saves them to the settings file.
    void applyConfig(const RigServerConfig& config);

    // What RigctldRig forwards.
    void writeFreq(Vfo vfo, std::int32_t freqHz);
    void writeVfoState(std::int32_t state);
    void writeSplitState(std::int32_t state);
    void writeRigMode(std::int32_t mode);
    void sendRigCommand(const ByteArrayVariant& command, std::int32_t replyLength, const ByteArrayVariant& replyEnd);

private:
    enum class Purpose { CheckVfoMode, Sentinel, FreqA, FreqB, Vfo, Split, Mode, Write, Custom };
    struct Sent {
        Purpose purpose;
        qint64 sentMs;
        QByteArray command;  // Custom: the rig bytes
        QByteArray replyEnd; // Custom: the bytes that must end the reply
        int replyLength = 0; // Custom: the length the reply must have when no end is given
    };

    // Connects to the configured rigctld, or starts one; the reason when neither can work.
    QString attach();
    void startConnection();
    void onConnected();
    void onSocketGone();
    void onReadyRead();
    void scheduleReconnect();
    void dropConnection();

    quint64 send(const RigctldCommand& command, Purpose purpose);
    void pollNow();
    void requestPoll();
    void checkHealth();
    void handle(const RigctldReply& reply);
    void finishRound();
    void setOnline(bool online);
    void requireOnline() const;
    void sendSplit(Vfo rx, bool on);
    Vfo currentVfo() const;

    Options m_options;
    RigServerConfig m_config;
    QTcpSocket m_socket;
    RigctldReplyParser m_parser;
    std::unique_ptr<RigProcesses> m_processes;
    QTimer m_pollTimer;
    QTimer m_reconnectTimer;
    QTimer m_healthTimer;
    QTimer m_soonTimer;
    QElapsedTimer m_clock;
    std::map<quint64, Sent> m_sent;
    quint64 m_nextId = 1;
    quint64 m_lastWriteId = 0;

    bool m_deciding = false;
    qint64 m_connectedMs = 0;
    qint64 m_lastReplyMs = 0;
    QString m_lastProblem;
    bool m_ready = false; // connected and the VFO mode is known
    bool m_vfoMode = true;
    bool m_online = false;
    int m_reconnectAttempts = 0;

    // The poll round in flight.
    bool m_roundOpen = false;
    bool m_pollAgain = false;
    quint64 m_roundFirstId = 0;
    int m_roundAnswers = 0;
    int m_roundExpected = 0;
    bool m_roundFailed = false;
    bool m_roundIsProbe = false;
    bool m_probeAnswered = false;
    bool m_sentinelOut = false;
    qint64 m_sentinelSentMs = 0;
    RigSnapshot m_round;
    Vfo m_roundVfo = Vfo::Unknown;
    bool m_roundSplitOn = false;

    RigSnapshot m_snapshot;
    Vfo m_vfo = Vfo::Unknown;

    std::shared_ptr<RigctldRig> m_rig;
    QPointer<RigServerDialog> m_dialog;
};

// The factory the program registers with TOmniRigX.
std::unique_ptr<RigControlServer> createRigctldServer();
