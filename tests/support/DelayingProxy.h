#pragma once

#include <QObject>
#include <QRandomGenerator>
#include <QTcpServer>

#include <memory>
#include <vector>

// A TCP proxy on loopback that stands in for a slow network between a client and a server:
// every chunk of bytes, in either direction, is held back for a delay drawn from
// [minDelayMs, maxDelayMs] (repeatably, from the seed), and the bytes keep their order.
// Each connection to port() gets a connection of its own to the upstream port.
class DelayingProxy : public QObject {
public:
    DelayingProxy(int upstreamPort, int minDelayMs, int maxDelayMs, quint32 seed = 1);
    ~DelayingProxy() override;

    int port() const { return int(m_server.serverPort()); }
    // Connections from clients so far.
    int connections() const { return m_connections; }

private:
    class Pipe;
    int delayMs();

    int m_upstreamPort;
    int m_minDelayMs;
    int m_maxDelayMs;
    QRandomGenerator m_random;
    QTcpServer m_server;
    std::vector<std::unique_ptr<Pipe>> m_pipes;
    int m_connections = 0;
};
