// Figures of the rig server against rigctld and the simulated rig on loopback, poll interval
// 500 ms: rig change → paramsChange latency for frequency, VFO and split changes made while the
// rig was still (median and 90th percentile over changes spread evenly across the poll cycle),
// CAT commands the rig receives per second while idle, the server's CPU while idle (30 s), the
// largest event-loop stall while the rig is silent, how the server follows a knob turned ten
// steps a second, and the frequency latency with a slow rig (200 and 500 ms) and with rigctld
// over a network adding 50 to 300 ms each way; apart, the largest stall while the server ends
// the rigctld and simulated rig it started (at "Apply", at the end, replacing one left behind).
// Headless: no QApplication.
// Usage: rigserver-bench <path of kestrune-rigsim> [--rig ts2000|ic7300|ft991a]
//        rigserver-bench <path of kestrune-rigsim> ends   (only the process ends)
// (--rig: the simulated rig's dialect, behind the Hamlib model it stands in for; default ts2000)
#include "riglink/RigStates.h"
#include "rigserver/connection/RigProcesses.h"
#include "rigserver/drivers/RigModels.h"
#include "rigserver/server/RigPoller.h"
#include "rigserver/server/RigctldServer.h"
#include "support/DelayingProxy.h"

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
#include <memory>
#include <set>

namespace {

void waitMs(int ms)
{
    QEventLoop loop;
    // Precise: a coarse timer may end the wait in step with the poll timer, and every change
    // would come at the same point of the poll cycle.
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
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

// Makes `count` changes on the rig, each once the rig has been still for long enough that the
// server polls at its interval again, after a wait that spreads them over the poll cycle, and
// measures each from the control line to the paramsChange after which `seen` holds.
QList<qint64> measure(RigctldServer& server, int count, int pollIntervalMs,
                      const std::function<QByteArray(int)>& controlLine, const std::function<bool(int)>& seen,
                      const std::function<void(const QByteArray&)>& control)
{
    QList<qint64> latencies;
    QElapsedTimer clock;
    for (int i = 0; i < count; ++i) {
        waitMs(RigPoller::FollowForMs + pollIntervalMs + i * 311 % pollIntervalMs);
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
    const int model = RigModels::modelSimulatedBy(rig);
    if ((arguments.size() != 2 && arguments.size() != 4) || model == 0) {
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
    auto server = std::make_unique<RigctldServer>(options);
    server->connectToServer();
    if (!waitFor([&] { return server->online(); }, 15000)) {
        std::fprintf(stderr, "the rig did not come online\n");
        return 1;
    }
    std::printf("rig %s (Hamlib model %d), poll interval %d ms, rigctld cache %d ms\n", qPrintable(rig), model,
                config.pollIntervalMs, config.rigctldCacheTimeoutMs());

    const int interval = config.pollIntervalMs;
    int nextFreqHz = 7000000;
    const auto measureFreq = [&](const char* what, int count) {
        print(what, measure(
                        *server, count, interval,
                        [&](int) {
                            nextFreqHz += 100;
                            return "freq-a " + QByteArray::number(nextFreqHz);
                        },
                        [&](int) { return server->snapshot().freqAHz == nextFreqHz; }, control));
    };
    measureFreq("frequency", 30);
    // The receiving VFO alternates (split on and off with it: the transmit VFO stays A).
    // Hamlib's IC-7300 backend cannot read it: the VFO is the one last selected by the server.
    if (rig != QStringLiteral("ic7300"))
        print("VFO", measure(
                         *server, 20, interval, [](int i) { return QByteArray(i % 2 == 0 ? "rx b" : "rx a"); },
                         [&](int i) {
                             return server->snapshot().vfoState == (i % 2 == 0 ? RigState::VfoBA : RigState::VfoAA);
                         },
                         control));
    print("split", measure(
                       *server, 20, interval, [](int i) { return QByteArray(i % 2 == 0 ? "tx b" : "tx a"); },
                       [&](int i) {
                           return server->snapshot().splitState
                                  == (i % 2 == 0 ? RigState::SplitOn : RigState::SplitOff);
                       },
                       control));

    // CAT traffic and CPU while idle (the rig still since well before).
    QFile log(logPath);
    const auto logLines = [&] {
        log.open(QIODevice::ReadOnly);
        const qsizetype lines = log.readAll().count('\n');
        log.close();
        return lines;
    };
    waitMs(RigPoller::FollowForMs + 1000);
    qsizetype before = logLines();
    const double cpuBefore = cpuMs();
    waitMs(30000);
    const double idleCpuMs = cpuMs() - cpuBefore;
    std::printf("CAT commands to the rig while idle: %.1f per second\n", (logLines() - before) / 30.0);
    std::printf("server CPU while idle: %.1f ms per 30 s\n", idleCpuMs);

    // The knob: VFO A moves 100 Hz every 100 ms for 10 s. Each distinct frequency the server
    // reports is a readout frame the panel shows; the lag is from the last step to its report.
    {
        std::set<qint64> frames;
        QElapsedTimer turning;
        qint64 targetSeenMs = -1; // when the server last reported the step just made
        const auto connection = QObject::connect(server.get(), &RigControlServer::paramsChange, [&](int, int params) {
            if (params & RigParam::FreqA)
                frames.insert(server->snapshot().freqAHz);
            if (server->snapshot().freqAHz == nextFreqHz)
                targetSeenMs = turning.elapsed();
        });
        before = logLines();
        turning.start();
        qint64 lastStepMs = 0;
        for (int step = 1; step <= 100; ++step) {
            nextFreqHz += 100;
            targetSeenMs = -1;
            lastStepMs = turning.elapsed();
            control("freq-a " + QByteArray::number(nextFreqHz));
            waitMs(int(std::max<qint64>(0, step * 100 - turning.elapsed())));
        }
        waitFor([&] { return targetSeenMs >= 0; }, 5000);
        const double turningS = turning.elapsed() / 1000.0;
        std::printf("knob at 10 steps/s for 10 s: %zu distinct readout frames of 100 steps, lag to the last step "
                    "%lld ms, %.1f CAT commands per second while turning\n",
                    frames.size(), targetSeenMs - lastStepMs, (logLines() - before) / turningS);
        QObject::disconnect(connection);
    }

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
    waitFor([&] { return server->online(); }, 30000);
    ticker.stop();
    std::printf("largest event-loop stall, 10 s of silent rig: %lld ms (the longest gap between 10 ms ticks, less "
                "10 ms)\n",
                largestGapMs - 10);

    // A slow rig (behind a Bluetooth or network serial adapter).
    for (const int delayMs : {200, 500}) {
        control("slow " + QByteArray::number(delayMs));
        waitFor([&] { return server->online(); }, 30000);
        measureFreq(QByteArray("frequency, rig " + QByteArray::number(delayMs) + " ms late,").constData(), 15);
    }
    control("slow 0");

    // rigctld at a remote station: the same rigctld through a network adding 50-300 ms each way
    // (a round trip of 350 ms on average).
    server.reset();
    DelayingProxy network(config.port, 50, 300);
    RigServerConfig remote = config;
    remote.port = network.port();
    remote.save(options.configPath);
    server = std::make_unique<RigctldServer>(options);
    server->connectToServer();
    if (waitFor([&] { return server->online(); }, 30000)) {
        measureFreq("frequency, rigctld 50-300 ms away each way,", 20);
        std::printf("(half a poll interval plus the mean round trip: %d ms)\n", interval / 2 + 350);
    } else {
        std::printf("the remote rig did not come online\n");
    }
    server.reset();

    rigctld.kill();
    rigctld.waitForFinished();
    sim.kill();
    sim.waitForFinished();

    measureProcessEnds(QString::fromLocal8Bit(argv[1]), dir.path(), 5);
    return 0;
}
