// Figures of the rig server against rigctld and the simulated rig on loopback, poll interval
// 500 ms: rig change → paramsChange latency for frequency, VFO and split changes (median and
// 90th percentile over changes spread evenly across the poll cycle), CAT commands the rig
// receives per second while idle, the server's CPU while idle (30 s), and the largest
// event-loop stall while the rig is silent, and while the server ends the rigctld and simulated
// rig it started (at "Apply", at the end, replacing one left behind). Headless: no QApplication.
// Usage: rigserver-bench <path of kestrune-rigsim> [--rig ts2000|ic7300|ft991a]
//        rigserver-bench <path of kestrune-rigsim> ends   (only the process ends)
// (--rig: the simulated rig's dialect, behind Hamlib's model 2014, 3073 or 1035; default ts2000)
#include "riglink/RigStates.h"
#include "rigserver/RigProcesses.h"
#include "rigserver/RigctldServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until done() holds (checked every millisecond) or the time is up.
template <typename Predicate> bool waitFor(Predicate done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(1);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// CPU time of all the threads of this process, from the scheduler's own accounting (in
// nanoseconds; utime and stime count whole ticks).
double cpuMs()
{
    double totalNs = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly))
            totalNs += schedstat.readAll().split(' ').value(0).toDouble();
    }
    return totalNs / 1e6;
}

// Makes `count` changes on the rig, each after a wait that spreads them over the poll cycle,
// and measures each from the control line to the paramsChange after which `seen` holds.
QList<qint64> measure(RigctldServer& server, int count, int pollIntervalMs,
                      const std::function<QByteArray(int)>& controlLine, const std::function<bool(int)>& seen,
                      const std::function<void(const QByteArray&)>& control)
{
    QList<qint64> latencies;
    QElapsedTimer clock;
    for (int i = 0; i < count; ++i) {
        waitMs(i * 311 % pollIntervalMs);
        qint64 seenMs = -1;
        const auto connection = QObject::connect(&server, &RigControlServer::paramsChange, [&](int, int) {
            if (seenMs < 0 && seen(i))
                seenMs = clock.elapsed();
        });
        clock.start();
        control(controlLine(i));
        waitFor([&] { return seenMs >= 0; }, 5000);
        latencies.append(seenMs >= 0 ? seenMs : clock.elapsed());
        QObject::disconnect(connection);
    }
    std::sort(latencies.begin(), latencies.end());
    return latencies;
}

void print(const char* what, const QList<qint64>& latencies)
{
    std::printf("%s change -> OnParamsChange: median %lld ms, p90 %lld ms (%lld changes)\n", what,
                latencies.at(latencies.size() / 2), latencies.at(latencies.size() * 9 / 10), qint64(latencies.size()));
}

} // namespace

// The longest the event loop was held while action ran in it and for settleMs after: the
// lateness of a 10 ms tick at worst.
qint64 stallDuring(const std::function<void()>& action, int settleMs)
{
    qint64 largestGapMs = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] { largestGapMs = std::max(largestGapMs, sinceTick.restart()); });
    sinceTick.start();
    ticker.start(10);
    QTimer::singleShot(20, [&] {
        QElapsedTimer took;
        took.start();
        action();
        if (qEnvironmentVariableIsSet("KESTRUNE_BENCH_VERBOSE"))
            std::fprintf(stderr, "  the call itself: %lld ms\n", took.elapsed());
    });
    waitMs(20 + settleMs);
    return std::max<qint64>(0, largestGapMs - 10);
}

int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Ending the rigctld and simulated rig the server started: at "Apply" (the settings changed),
// at the end (the server is destroyed), and a rigctld an earlier run left behind replaced at
// Connect. The largest stall of each over `rounds` rounds.
void measureProcessEnds(const QString& rigsimPath, const QString& folder, int rounds)
{
    RigctldServer::Options options;
    options.configPath = folder + QStringLiteral("/own-rigserver.ini");
    options.rigsimPath = rigsimPath;
    RigServerConfig config;
    config.startRigctld = true;
    qint64 atApplyMs = 0;
    qint64 atEndMs = 0;
    qint64 leftoverMs = 0;
    qint64 idleMs = 0; // the same window with nothing done: what the machine itself adds
    for (int round = 0; round < rounds; ++round) {
        config.port = freePort();
        config.save(options.configPath);
        auto server = std::make_unique<RigctldServer>(options);
        server->connectToServer();
        if (!waitFor([&] { return server->online(); }, 20000)) {
            std::fprintf(stderr, "our own rigctld did not come online\n");
            return;
        }
        RigServerConfig moved = config;
        moved.port = freePort();
        idleMs = std::max(idleMs, stallDuring([] {}, 1000));
        atApplyMs = std::max(atApplyMs, stallDuring([&] { server->applyConfig(moved); }, 1000));
        waitFor([&] { return server->online(); }, 20000);
        atEndMs = std::max(atEndMs, stallDuring([&] { server.reset(); }, 500));

        // A rigctld left by a run that has ended (its pid file names a process that is gone).
        QProcess ended;
        ended.start(QStringLiteral("true"), {});
        ended.waitForFinished();
        qint64 leftoverPid = 0;
        RigServerConfig dummy = moved;
        dummy.rigModel = 1;
        if (!QProcess::startDetached(QStringLiteral("rigctld"), dummy.rigctldArguments(QString()), QString(),
                                     &leftoverPid)) {
            std::fprintf(stderr, "rigctld did not start\n");
            return;
        }
        waitMs(500);
        QFile pidFile(RigProcesses::pidFilePath(moved));
        pidFile.open(QIODevice::WriteOnly);
        pidFile.write(QByteArray::number(leftoverPid) + ' ' + QByteArray::number(ended.processId()) + '\n');
        pidFile.close();
        server = std::make_unique<RigctldServer>(options);
        leftoverMs = std::max(leftoverMs, stallDuring([&] { server->connectToServer(); }, 1000));
        waitFor([&] { return server->online(); }, 20000);
        server.reset();
        waitMs(200);
    }
    std::printf("largest event-loop stall ending our rigctld and simulated rig, %d rounds: at Apply %lld ms, at the "
                "end %lld ms, replacing a leftover rigctld %lld ms (doing nothing: %lld ms)\n",
                rounds, atApplyMs, atEndMs, leftoverMs, idleMs);
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments[2] == QStringLiteral("ends")) {
        QTemporaryDir dir;
        qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
        measureProcessEnds(arguments[1], dir.path(), 5);
        return 0;
    }
    const QString rig =
        arguments.size() == 4 && arguments[2] == QStringLiteral("--rig") ? arguments[3] : QStringLiteral("ts2000");
    const int model = rig == QStringLiteral("ic7300") ? 3073 : rig == QStringLiteral("ft991a") ? 1035 : 2014;
    if ((arguments.size() != 2 && arguments.size() != 4) || (model == 2014 && rig != QStringLiteral("ts2000"))) {
        std::fprintf(stderr, "usage: rigserver-bench <kestrune-rigsim> [--rig ts2000|ic7300|ft991a | ends]\n");
        return 2;
    }
    QTemporaryDir dir;
    qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
    const QString logPath = dir.filePath(QStringLiteral("cat.log"));
    QProcess sim;
    sim.start(QString::fromLocal8Bit(argv[1]), {QStringLiteral("--rig"), rig, QStringLiteral("--log"), logPath});
    if (!sim.waitForReadyRead(5000))
        return 1;
    const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
    const auto control = [&sim](const QByteArray& line) {
        sim.write(line + '\n');
        sim.waitForBytesWritten(1000);
    };

    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    RigServerConfig config;
    config.rigModel = model;
    config.port = probe.serverPort();
    config.startRigctld = false;
    probe.close();
    // Started with the arguments the server gives a rigctld of its own.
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
    std::printf("rig %s (Hamlib model %d), poll interval %d ms, rigctld cache %d ms\n", qPrintable(rig), model,
                config.pollIntervalMs, config.rigctldCacheTimeoutMs());

    const int interval = config.pollIntervalMs;
    print("frequency",
          measure(
              server, 120, interval, [](int i) { return "freq-a " + QByteArray::number(7000000 + 100 * (i + 1)); },
              [&](int i) { return server.snapshot().freqAHz == 7000000 + 100 * (i + 1); }, control));
    // The receiving VFO alternates (split on and off with it: the transmit VFO stays A).
    // Hamlib's IC-7300 backend cannot read it: the VFO is the one last selected by the server.
    if (model != 3073)
        print("VFO",
              measure(
                  server, 60, interval, [](int i) { return QByteArray(i % 2 == 0 ? "rx b" : "rx a"); },
                  [&](int i) { return server.snapshot().vfoState == (i % 2 == 0 ? RigState::VfoBA : RigState::VfoAA); },
                  control));
    print("split", measure(
                       server, 60, interval, [](int i) { return QByteArray(i % 2 == 0 ? "tx b" : "tx a"); },
                       [&](int i) {
                           return server.snapshot().splitState == (i % 2 == 0 ? RigState::SplitOn : RigState::SplitOff);
                       },
                       control));

    // CAT traffic and CPU while idle.
    QFile log(logPath);
    const auto logLines = [&] {
        log.open(QIODevice::ReadOnly);
        const qsizetype lines = log.readAll().count('\n');
        log.close();
        return lines;
    };
    const qsizetype before = logLines();
    const double cpuBefore = cpuMs();
    waitMs(30000);
    const double idleCpuMs = cpuMs() - cpuBefore;
    std::printf("CAT commands to the rig while idle: %.1f per second\n", (logLines() - before) / 30.0);
    std::printf("server CPU while idle: %.1f ms per 30 s\n", idleCpuMs);

    // The event loop while the rig is silent: how late a 10 ms tick comes at worst.
    qint64 largestGapMs = 0;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] { largestGapMs = std::max(largestGapMs, sinceTick.restart()); });
    ticker.start(10);
    control("silent on");
    waitMs(10000);
    control("silent off");
    waitFor([&] { return server.online(); }, 30000);
    std::printf("largest event-loop stall, 10 s of silent rig: %lld ms (the longest gap between 10 ms ticks, less "
                "10 ms)\n",
                largestGapMs - 10);

    rigctld.kill();
    rigctld.waitForFinished();
    sim.kill();
    sim.waitForFinished();

    measureProcessEnds(QString::fromLocal8Bit(argv[1]), dir.path(), 5);
    return 0;
}
