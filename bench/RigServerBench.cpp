// Figures of the rig server against rigctld and the simulated rig on loopback:
// rig change → paramsChange latency (median, 99th percentile over 200 changes), CAT commands
// the rig receives per second while idle, and the largest event-loop stall while the rig is
// silent. Usage: rigserver-bench <path of kestrune-rigsim>
#include "riglink/RigStates.h"
#include "rigserver/RigctldServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <typename Predicate> bool waitFor(Predicate done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: rigserver-bench <kestrune-rigsim>\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString logPath = dir.filePath(QStringLiteral("cat.log"));
    QProcess sim;
    sim.start(QString::fromLocal8Bit(argv[1]), {QStringLiteral("--log"), logPath});
    if (!sim.waitForReadyRead(5000))
        return 1;
    const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
    const auto control = [&sim](const QByteArray& line) { sim.write(line + '\n'); };

    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    RigServerConfig config;
    config.port = probe.serverPort();
    config.startRigctld = false;
    probe.close();
    // Started as the server starts a rigctld of its own.
    QProcess rigctld;
    rigctld.setStandardOutputFile(QProcess::nullDevice());
    rigctld.setStandardErrorFile(QProcess::nullDevice());
    rigctld.start(QStringLiteral("rigctld"), config.rigctldArguments(device));
    waitMs(2000);

    RigctldServer::Options options;
    options.configPath = dir.filePath(QStringLiteral("rigserver.ini"));
    config.save(options.configPath);
    RigctldServer server(options);
    server.connectToServer();
    if (!waitFor([&] { return server.online(); }, 15000)) {
        std::fprintf(stderr, "the rig did not come online\n");
        return 1;
    }

    // Latency of a change on the rig to the server's event. The changes are spread evenly
    // over the poll cycle: one made right after a poll waits longest.
    QList<qint64> latencies;
    QElapsedTimer clock;
    for (int i = 0; i < 200; ++i) {
        waitMs(i * 311 % config.pollIntervalMs);
        const std::int32_t freqHz = 7000000 + 100 * (i + 1);
        qint64 seenMs = -1;
        const auto connection = QObject::connect(&server, &RigControlServer::paramsChange, [&](int, int params) {
            if (seenMs < 0 && (params & RigParam::FreqA) && server.snapshot().freqAHz == freqHz)
                seenMs = clock.elapsed();
        });
        clock.start();
        control("freq-a " + QByteArray::number(freqHz));
        waitFor([&] { return seenMs >= 0; }, 5000);
        latencies.append(seenMs >= 0 ? seenMs : clock.elapsed());
        QObject::disconnect(connection);
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("change -> OnParamsChange latency: median %lld ms, p99 %lld ms (poll interval %d ms, "
                "rigctld cache %d ms)\n",
                latencies.at(latencies.size() / 2), latencies.at(latencies.size() * 99 / 100), config.pollIntervalMs,
                config.rigctldCacheTimeoutMs());

    // CAT traffic while idle.
    QFile log(logPath);
    const auto logLines = [&] {
        log.open(QIODevice::ReadOnly);
        const qsizetype lines = log.readAll().count('\n');
        log.close();
        return lines;
    };
    const qsizetype before = logLines();
    waitMs(10000);
    std::printf("CAT commands to the rig while idle: %.1f per second\n", (logLines() - before) / 10.0);

    // The event loop while the rig is silent.
    qint64 largestGapMs = 0;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { largestGapMs = std::max(largestGapMs, sinceTick.restart()); });
    ticker.start(50);
    control("silent on");
    waitMs(10000);
    control("silent off");
    waitFor([&] { return server.online(); }, 30000);
    std::printf("largest event-loop stall, 10 s of silent rig: %lld ms (50 ms ticks)\n", largestGapMs);

    rigctld.kill();
    rigctld.waitForFinished();
    sim.kill();
    sim.waitForFinished();
    return 0;
}
