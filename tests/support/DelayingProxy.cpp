/*
 * Listens on a loopback port the system picks and, for each client it accepts, opens a connection
 * of its own to the upstream port. Bytes read from either socket are queued with a due time and
 * written to the other socket when that direction's single-shot timer fires. Each Pipe owns both
 * sockets and one Direction per way, and draws every delay from the proxy's seeded generator
 * through delayMs. When one side disconnects, the other side is disconnected after its queue has
 * been emptied.
 */
#include "support/DelayingProxy.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QQueue>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

// One client connection and its upstream connection, with a queue of delayed chunks each way.
class DelayingProxy::Pipe : public QObject {
public:
    Pipe(DelayingProxy& proxy, QTcpSocket* client) : m_proxy(proxy), m_client(client)
    {
        m_clock.start();
        // Parenting the client to the Pipe means that destroying the Pipe also destroys both
        // sockets.
        m_client->setParent(this);
        m_upstream = new QTcpSocket(this);
        m_upstream->connectToHost(QHostAddress::LocalHost, quint16(proxy.m_upstreamPort));
        m_toUpstream.setUp(this, m_upstream);
        m_toClient.setUp(this, m_client);
        connect(m_client, &QTcpSocket::readyRead, this, [this] { hold(m_toUpstream, m_client->readAll()); });
        connect(m_upstream, &QTcpSocket::readyRead, this, [this] { hold(m_toClient, m_upstream->readAll()); });
        // A side that closes closes the other once what it sent has gone through.
        connect(m_client, &QTcpSocket::disconnected, this, [this] { m_toUpstream.closeWhenDone = true; });
        connect(m_upstream, &QTcpSocket::disconnected, this, [this] { m_toClient.closeWhenDone = true; });
    }

private:
    // One way through the pipe: the socket it writes to, the chunks still waiting, and the timer
    // that wakes up for the head chunk.
    struct Direction {
        struct Chunk {
            qint64 dueMs;
            QByteArray bytes;
        };
        QPointer<QTcpSocket> target;
        QQueue<Chunk> chunks;
        QTimer timer;
        qint64 lastDueMs = 0;
        bool closeWhenDone = false;

        void setUp(Pipe* pipe, QTcpSocket* socket)
        {
            target = socket;
            timer.setSingleShot(true);
            timer.setTimerType(Qt::PreciseTimer);
            QObject::connect(&timer, &QTimer::timeout, pipe, [this, pipe] { pipe->release(*this); });
        }
    };

    void hold(Direction& direction, const QByteArray& bytes)
    {
        if (bytes.isEmpty())
            return;
        // Later bytes never overtake earlier ones.
        const qint64 dueMs = std::max(m_clock.elapsed() + m_proxy.delayMs(), direction.lastDueMs);
        // Due times only grow: a chunk read at 0 ms with a delay of 80 gets due 80, and a chunk
        // read at 10 ms with a delay of 20 gets max(30, 80) = 80, so it goes right after the first
        // chunk.
        direction.lastDueMs = dueMs;
        direction.chunks.enqueue({dueMs, bytes});
        // A running timer is already set for the head chunk, which is due no later than this one,
        // so the timer is started only when it is idle.
        if (!direction.timer.isActive())
            direction.timer.start(int(std::max<qint64>(0, dueMs - m_clock.elapsed())));
    }

    void release(Direction& direction)
    {
        const qint64 now = m_clock.elapsed();
        // Writes every chunk that is due by now, in queue order, so one timeout can send several
        // chunks.
        while (!direction.chunks.isEmpty() && direction.chunks.head().dueMs <= now) {
            const QByteArray bytes = direction.chunks.dequeue().bytes;
            // The QPointer turns null once its socket is destroyed, and bytes meant for that
            // socket are dropped.
            if (direction.target)
                direction.target->write(bytes);
        }
        // The head chunk here is due after now, so the new interval is positive.
        if (!direction.chunks.isEmpty())
            direction.timer.start(int(direction.chunks.head().dueMs - now));
        else if (direction.closeWhenDone && direction.target)
            direction.target->disconnectFromHost();
    }

    DelayingProxy& m_proxy;
    QTcpSocket* m_client;
    QTcpSocket* m_upstream = nullptr;
    QElapsedTimer m_clock;
    Direction m_toUpstream;
    Direction m_toClient;
};

DelayingProxy::DelayingProxy(int upstreamPort, int minDelayMs, int maxDelayMs, quint32 seed)
    : m_upstreamPort(upstreamPort), m_minDelayMs(minDelayMs), m_maxDelayMs(maxDelayMs), m_random(seed)
{
    // With port 0 the system picks a free port, which port() reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal can stand for several waiting clients, so the loop drains them
        // all.
        while (QTcpSocket* client = m_server.nextPendingConnection()) {
            ++m_connections;
            // Pipes are kept until the proxy is destroyed, including those whose sockets have
            // closed.
            m_pipes.push_back(std::make_unique<Pipe>(*this, client));
        }
    });
}

DelayingProxy::~DelayingProxy() = default;

int DelayingProxy::delayMs()
{
    // bounded(n) yields 0 to n-1, so the range is inclusive at both ends: with min 20 and max 50
    // it draws from 0 to 30 and returns 20 to 50.
    return m_minDelayMs + int(m_random.bounded(quint32(m_maxDelayMs - m_minDelayMs + 1)));
}
