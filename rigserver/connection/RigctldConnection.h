#pragma once

#include "rigserver/protocol/RigServerConfig.h"
#include "rigserver/protocol/RigctldCommand.h"
#include "rigserver/protocol/RigctldReply.h"
#include "rigserver/protocol/RigctldReplyParser.h"
#include "rigserver/protocol/RigctldRequests.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

class RigProcesses;
class RigctldTrace;

// The connection to rigctld: connects to the configured address, or starts a rigctld of
// our own when nothing answers there and the settings allow it; learns whether rigctld runs
// in VFO mode and which Hamlib model it drives; carries requests and hands each reply to
// the handler given with its request.
//
// Every way a connection ends (closed, refused, a handshake left unanswered or answered
// wrongly, garbage, requests left unanswered) leads to the next attempt after a back-off that
// grows to a few seconds and starts afresh once a rigctld has served. Before starting a
// rigctld of our own it tries the port: a rigctld answering there is used, whoever started it.
// Our own rigctld that ends (or stops) is started again, on the same back-off. Once the link
// has used a rigctld it did not start, it waits for that one to come back and never starts
// one of its own in its place: that rigctld drives the operator's rig. Never waits in the
// event loop, except for one loopback connect at open() when nothing could be started anyway.
class RigctldConnection : public QObject, public RigctldRequests {
    Q_OBJECT
public:
    explicit RigctldConnection(RigProcesses& processes, QObject* parent = nullptr);
    ~RigctldConnection() override;

    // Starts connecting with these settings (dropping any connection and our own rigctld).
    // Returns why no server can exist when nothing answers, starting rigctld is on and it
    // is not installed (the link goes on trying all the same); empty otherwise. The rest
    // happens in the event loop.
    QString open(const RigServerConfig& config);
    // Drops the connection and ends our own rigctld.
    void close();
    // Writes the conversation with rigctld to this trace from now on (null: no trace).
    void setTrace(std::shared_ptr<RigctldTrace> trace) { m_trace = std::move(trace); }

    bool ready() const override { return m_ready; }
    bool vfoMode() const override { return m_vfoMode; }
    int rigModel() const { return m_rigModel; }
    // Why the link is not ready, in words for the operator; empty while connecting at first.
    QString problem() const;
    const RigServerConfig& config() const { return m_config; }

    quint64 send(const RigctldCommand& command, ReplyHandler handler) override;
    int pendingCount() const { return int(m_handlers.size()); }
    qint64 nowMs() const override { return m_clock.elapsed(); }

signals:
    void becameReady();
    // The connection was lost or dropped; every request in flight is gone.
    void lost();
    void problemChanged();

private:
    void connectWhenPortFree();
    void connectSocket();
    void handshakeFailed();
    void onConnected();
    void onSocketFailed();
    void onReadyRead();
    void dropConnection(const QString& problem);
    void endConnection(const QString& problem);
    void scheduleReconnect();
    void reconnect();
    void watch();
    void setProblem(const QString& problem);
    QString connectHost() const;
    void write(const QByteArray& line);

    RigProcesses& m_processes;
    RigServerConfig m_config;
    QTcpSocket m_socket;
    RigctldReplyParser m_parser;
    std::map<quint64, std::pair<qint64, ReplyHandler>> m_handlers; // id → (sent at, handler)
    QTimer m_reconnectTimer;
    QTimer m_watchTimer;
    QTimer m_portFreeTimer;
    QElapsedTimer m_clock;
    quint64 m_nextId = 1;
    qint64 m_connectedMs = 0;
    int m_reconnectAttempts = 0;
    qint64 m_leftoverPid = 0; // a rigctld of an earlier run, asked to end at open()
    qint64 m_portWaitStartedMs = 0;
    qint64 m_ownStoppedSinceMs = -1;
    // A rigctld we did not start has served: the operator's; none of ours takes its place.
    bool m_usedForeign = false;
    bool m_open = false;
    bool m_ready = false;
    bool m_vfoMode = true;
    int m_rigModel = 0;
    QString m_problem;
    std::shared_ptr<RigctldTrace> m_trace;
};
