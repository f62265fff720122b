// The simulator's serial side, talked to directly over its pseudo-terminal: what goes out for
// what comes in, with and without faults, and how the control pipe ends it.

#include "support/RigStation.h"

#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

const int replyTimeoutMs = 5000;

// The device end a rig-control program would open.
class Line {
public:
    explicit Line(const QString& device)
    {
        m_fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_fd >= 0) {
            termios attributes{};
            ::tcgetattr(m_fd, &attributes);
            ::cfmakeraw(&attributes);
            ::tcsetattr(m_fd, TCSANOW, &attributes);
        }
    }
    ~Line()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isOpen() const { return m_fd >= 0; }

    bool send(const QByteArray& bytes) { return ::write(m_fd, bytes.constData(), bytes.size()) == bytes.size(); }

    // Reads until the given number of replies (each ending in ';') came, or the time is up.
    QByteArray receive(int replies)
    {
        QByteArray received;
        while (received.count(';') < replies) {
            pollfd waiting{m_fd, POLLIN, 0};
            if (::poll(&waiting, 1, replyTimeoutMs) <= 0)
                break;
            char buffer[256];
            const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
            if (count > 0)
                received.append(buffer, count);
        }
        return received;
    }

private:
    int m_fd = -1;
};

} // namespace

class TestRigsimPty : public QObject {
    Q_OBJECT
private slots:
    void answersInOrder_data();
    void answersInOrder();
    void garbageEndsInTerminator();
    void silentRigStillTakesCommands();
    void endsWhenControlPipeCloses();
    void refusesBadStartValues_data();
    void refusesBadStartValues();
};

void TestRigsimPty::answersInOrder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QByteArray>("replies");

    using Chunks = QList<QByteArray>;
    const QByteArray pipelined = "FA00007074000;FA;FB;FR;XY;EX048;";
    const QByteArray answers = "FA00007074000;FB00014076000;FR0;?;EX048050;";
    QTest::newRow("pipelined") << QStringList{} << Chunks{pipelined} << answers;
    QTest::newRow("byte by byte") << QStringList{} << Chunks{"F", "A", ";", "I", "D;"}
                                  << QByteArray("FA00014074000;ID019;");
    QTest::newRow("slow keeps order") << QStringList{"--slow", "50"} << Chunks{pipelined} << answers;
    QTest::newRow("start values") << QStringList{"--freq-a", "50313000", "--freq-b", "144174000", "--power", "7"}
                                  << Chunks{"FA;FB;EX048;"} << QByteArray("FA00050313000;FB00144174000;EX048007;");
}

void TestRigsimPty::answersInOrder()
{
    QFETCH(QStringList, arguments);
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QByteArray, replies);

    RigStation simulator(QStringLiteral(KESTRUNE_RIGSIM_PATH), QString(), QStringList(arguments));
    QVERIFY(simulator.ready());
    Line line(simulator.device());
    QVERIFY(line.isOpen());
    for (const QByteArray& chunk : chunks)
        QVERIFY(line.send(chunk));
    QCOMPARE(line.receive(replies.count(';')), replies);
}

void TestRigsimPty::garbageEndsInTerminator()
{
    RigStation simulator(QStringLiteral(KESTRUNE_RIGSIM_PATH), QString(), QStringList({"--garbage"}));
    QVERIFY(simulator.ready());
    Line line(simulator.device());
    QVERIFY(line.isOpen());

    // Sets are answered with noise too, so each command gets exactly one noisy reply.
    QVERIFY(line.send("FA;FA00007074000;"));
    const QByteArray noise = line.receive(2);
    QCOMPARE(noise.count(';'), 2);
    QVERIFY(noise.endsWith(';'));
    QVERIFY(!noise.startsWith("FA"));
    QCOMPARE(noise.indexOf(';'), 13); // as long as the reply it replaces

    // The rig took the set all the same.
    QCOMPARE(
        simulator.state(),
        QByteArray("freq-a=7074000 freq-b=14076000 rx=a tx=a mode-a=2 mode-b=2 power=050 data-a=0 data-b=0 ptt=0"));
    QVERIFY(simulator.controlOk("garbage off"));
    QVERIFY(line.send("FA;"));
    QCOMPARE(line.receive(1), QByteArray("FA00007074000;"));
}

void TestRigsimPty::silentRigStillTakesCommands()
{
    RigStation simulator(QStringLiteral(KESTRUNE_RIGSIM_PATH), QString(), QStringList({"--silent"}));
    QVERIFY(simulator.ready());
    Line line(simulator.device());
    QVERIFY(line.isOpen());

    QVERIFY(line.send("FB00007010000;FR1;ID;"));
    // The control answer comes after the simulator handled what was already on the line.
    QCOMPARE(
        simulator.state(),
        QByteArray("freq-a=14074000 freq-b=7010000 rx=b tx=b mode-a=2 mode-b=2 power=050 data-a=0 data-b=0 ptt=0"));
    QVERIFY(simulator.controlOk("silent off"));
    QVERIFY(line.send("FB;"));
    QCOMPARE(line.receive(1), QByteArray("FB00007010000;")); // nothing left over from ID;
}

void TestRigsimPty::endsWhenControlPipeCloses()
{
    RigStation simulator(QStringLiteral(KESTRUNE_RIGSIM_PATH));
    QVERIFY(simulator.ready());
    QVERIFY(simulator.closeControlAndWait());
    QCOMPARE(simulator.simulator().exitCode(), 0);
}

void TestRigsimPty::refusesBadStartValues_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("frequency not a number") << QStringList{"--freq-a", "14.074"};
    QTest::newRow("frequency too large") << QStringList{"--freq-b", "100000000000"};
    QTest::newRow("power too large") << QStringList{"--power", "1000"};
    QTest::newRow("negative delay") << QStringList{"--slow", "-5"};
}

void TestRigsimPty::refusesBadStartValues()
{
    QFETCH(QStringList, arguments);
    QProcess process;
    process.start(QStringLiteral(KESTRUNE_RIGSIM_PATH), arguments);
    QVERIFY(process.waitForFinished(replyTimeoutMs));
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardOutput().isEmpty()); // no device announced
    QVERIFY(process.readAllStandardError().startsWith("kestrune-rigsim: --"));
}

QTEST_GUILESS_MAIN(TestRigsimPty)
#include "tst_rigsim_pty.moc"
