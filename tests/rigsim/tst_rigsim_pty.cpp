// The simulator's serial side, talked to directly over its pseudo-terminal: what goes out for
// what comes in, with and without faults, and how the control pipe ends it.

#include "support/RigStation.h"

#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Drives the rig simulator from the serial side: each test starts it through RigStation, opens the
// pseudo-terminal it announces as a Line, writes raw commands and compares the bytes that come
// back, sometimes checking the simulator's state or switching faults off through its control pipe
// in between. Replies are collected until enough terminators arrived, with this timeout per wait,
// so a missing reply shows up as a short result in the comparison rather than a hang.
const int replyTimeoutMs = 5000;

// The device end a rig-control program would open.
class Line {
public:
    // O_NOCTTY keeps the test from taking the terminal as its controlling one, and cfmakeraw turns
    // off echo, line buffering and character translation, so the bytes, including FDh, pass
    // unchanged in both directions.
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

    // Counts as sent only if a single write took the whole buffer; a short write returns false.
    bool send(const QByteArray& bytes) { return ::write(m_fd, bytes.constData(), bytes.size()) == bytes.size(); }

    // Reads until the given number of replies (each ending in the terminator) came, or the
    // time is up.
    QByteArray receive(int replies, char terminator = ';')
    {
        // Keeps everything read, so bytes that follow the last wanted terminator in the same read
        // are returned too.
        QByteArray received;
        while (received.count(terminator) < replies) {
            pollfd waiting{m_fd, POLLIN, 0};
            // Zero means the wait timed out and a negative value means poll failed; either way the
            // partial result is returned for the caller to compare.
            if (::poll(&waiting, 1, replyTimeoutMs) <= 0)
                break;
            char buffer[256];
            // The descriptor is non-blocking, so this read returns what is there after poll
            // reported data.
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
    void civGarbageEndsInEndOfFrame();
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
    // Six commands but five answers: the leading set gets no reply, the following reads do, and
    // the unknown XY gets "?".
    const QByteArray pipelined = "FA00007074000;FA;FB;FR;XY;EX048;";
    const QByteArray answers = "FA00007074000;FB00014076000;FR0;?;EX048050;";
    QTest::newRow("pipelined") << QStringList{} << Chunks{pipelined} << answers;
    // The chunks are written back to back, so the simulator has to join "F", "A" and ";" into one
    // command.
    QTest::newRow("byte by byte") << QStringList{} << Chunks{"F", "A", ";", "I", "D;"}
                                  << QByteArray("FA00014074000;ID019;");
    QTest::newRow("slow keeps order") << QStringList{"--slow", "50"} << Chunks{pipelined} << answers;
    QTest::newRow("start values") << QStringList{"--freq-a", "50313000", "--freq-b", "144174000", "--power", "7"}
                                  << Chunks{"FA;FB;EX048;"} << QByteArray("FA00050313000;FB00144174000;EX048007;");
    QTest::newRow("FT-991A") << QStringList{"--rig", "ft991a"} << Chunks{"FA007074000;FA;FB;FT;XY;PC;"}
                             << QByteArray("FA007074000;FB014076000;FT0;?;PC050;");
    // OI and VS are refused with "?", the PC255 set is silent, and the PC read returns 255 because
    // pc-unclamped leaves it unclamped.
    QTest::newRow("FT-991A without OI and VS")
        << QStringList{"--rig", "ft991a", "--quirk", "no-oi-vs", "--quirk", "pc-unclamped"}
        << Chunks{"OI;VS;FT;PC255;PC;"} << QByteArray("?;?;FT0;PC255;");
    QTest::newRow("TS-890S") << QStringList{"--rig", "ts890s"} << Chunks{"ID;FR1;IF;EX048;"}
                             << QByteArray("ID024;IF00014076000      000000000020000000;?;");

    // The IC-7300 echoes each frame before its answer.
    const QByteArray readFrequency = QByteArray::fromHex("FEFE94E003FD");
    const QByteArray readSplit = QByteArray::fromHex("FEFE94E00FFD");
    // Eleven bytes long, which is where the byte-by-byte row below cuts its second chunk, so the
    // first frame arrives split in two.
    const QByteArray setFrequency = QByteArray::fromHex("FEFE94E0050000010700FD");
    const QByteArray civAnswers = setFrequency + QByteArray::fromHex("FEFEE094FBFD") + readFrequency
                                  + QByteArray::fromHex("FEFEE094030000010700FD") + readSplit
                                  + QByteArray::fromHex("FEFEE0940F00FD");
    const QByteArray civCommands = setFrequency + readFrequency + readSplit;
    QTest::newRow("IC-7300") << QStringList{"--rig", "ic7300"} << Chunks{civCommands} << civAnswers;
    QTest::newRow("IC-7300 byte by byte")
        << QStringList{"--rig", "ic7300"} << Chunks{civCommands.left(2), civCommands.mid(2, 9), civCommands.mid(11)}
        << civAnswers;
    QTest::newRow("IC-7300 slow keeps order")
        << QStringList{"--rig", "ic7300", "--slow", "50"} << Chunks{civCommands} << civAnswers;
    // fromHex skips the spaces; they only separate the frames. Without echo, one answer frame is
    // left per command.
    QTest::newRow("IC-7300 without echo") << QStringList{"--rig", "ic7300", "--quirk", "no-echo"} << Chunks{civCommands}
                                          << QByteArray::fromHex("FEFEE094FBFD FEFEE094030000010700FD FEFEE0940F00FD");
    QTest::newRow("IC-7300 without 25h") << QStringList{"--rig", "ic7300", "--quirk", "no-25-26", "--quirk", "no-echo"}
                                         << Chunks{QByteArray::fromHex("FEFE94E02501FD") + readSplit}
                                         << QByteArray::fromHex("FEFEE094FAFD FEFEE0940F00FD");
    // The --freq-b value 50313000 shows up in the answer as the bytes 00 30 31 50 00.
    QTest::newRow("IC-7300 start values")
        << QStringList{"--rig", "ic7300", "--freq-b", "50313000", "--power", "100"}
        << Chunks{QByteArray::fromHex("FEFE94E02501FDFEFE94E0140AFD")}
        << QByteArray::fromHex("FEFE94E02501FD FEFEE094250100303150 00FD FEFE94E0140AFD FEFEE094140A0255FD");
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
    // Only IC-7300 rows end their replies in FDh; replies.count gives the wait, e.g. five for the
    // pipelined row.
    const char terminator = arguments.contains(QStringLiteral("ic7300")) ? char(0xFD) : ';';
    QCOMPARE(line.receive(int(replies.count(terminator)), terminator).toHex(' '), replies.toHex(' '));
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
    // 13 is the length of "FA00007074000", the reply to FA; that the noise stands in for.
    QCOMPARE(noise.indexOf(';'), 13); // as long as the reply it replaces

    // The rig took the set all the same.
    QCOMPARE(
        simulator.state(),
        QByteArray(
            "freq-a=7074000 freq-b=14076000 rx=a tx=a mode-a=2 mode-b=2 power=050 data-a=0 data-b=0 ptt=0 echo=1"));
    // Garbage can be switched off while running, after which the same read is answered normally
    // again.
    QVERIFY(simulator.controlOk("garbage off"));
    QVERIFY(line.send("FA;"));
    QCOMPARE(line.receive(1), QByteArray("FA00007074000;"));
}

void TestRigsimPty::civGarbageEndsInEndOfFrame()
{
    RigStation simulator(QStringLiteral(KESTRUNE_RIGSIM_PATH), QString(),
                         QStringList({"--rig", "ic7300", "--garbage"}));
    QVERIFY(simulator.ready());
    Line line(simulator.device());
    QVERIFY(line.isOpen());

    // The echo and the answer are replaced by one noise of their length, ending in FDh.
    const QByteArray readFrequency = QByteArray::fromHex("FEFE94E003FD");
    QVERIFY(line.send(readFrequency));
    const QByteArray noise = line.receive(1, char(0xFD));
    // The 6-byte echo plus the 11-byte answer, delivered as one noise with a single FDh at its
    // end.
    QCOMPARE(noise.size(), 6 + 11);
    QCOMPARE(noise.count(char(0xFD)), 1);
    QVERIFY(!noise.startsWith(readFrequency));

    QVERIFY(simulator.controlOk("garbage off"));
    QVERIFY(line.send(readFrequency));
    // Two frames now: the echo of the command, then the frequency answer.
    QCOMPARE(line.receive(2, char(0xFD)).toHex(),
             (readFrequency + QByteArray::fromHex("FEFEE094030040071400FD")).toHex());
}

void TestRigsimPty::silentRigStillTakesCommands()
{
    RigStation simulator(QStringLiteral(KESTRUNE_RIGSIM_PATH), QString(), QStringList({"--silent"}));
    QVERIFY(simulator.ready());
    Line line(simulator.device());
    QVERIFY(line.isOpen());

    // The FB set and FR1 should take effect without any reply, giving freq-b=7010000 and rx=b tx=b
    // below, while the reply to ID; is dropped.
    QVERIFY(line.send("FB00007010000;FR1;ID;"));
    // The control answer comes after the simulator handled what was already on the line.
    QCOMPARE(
        simulator.state(),
        QByteArray(
            "freq-a=14074000 freq-b=7010000 rx=b tx=b mode-a=2 mode-b=2 power=050 data-a=0 data-b=0 ptt=0 echo=1"));
    QVERIFY(simulator.controlOk("silent off"));
    QVERIFY(line.send("FB;"));
    // Had the reply to ID; been queued instead of dropped, it would come out here before the FB
    // answer.
    QCOMPARE(line.receive(1), QByteArray("FB00007010000;")); // nothing left over from ID;
}

void TestRigsimPty::endsWhenControlPipeCloses()
{
    RigStation simulator(QStringLiteral(KESTRUNE_RIGSIM_PATH));
    QVERIFY(simulator.ready());
    // Closing the control pipe alone has to make the simulator exit, and with code 0.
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
    QTest::newRow("unknown rig") << QStringList{"--rig", "ic7610"};
    QTest::newRow("unknown quirk") << QStringList{"--rig", "ic7300", "--quirk", "no-civ"};
    // Quirks belong to one rig, so a quirk is refused for a rig that does not have it.
    QTest::newRow("another rig's quirk") << QStringList{"--rig", "ts2000", "--quirk", "no-echo"};
    QTest::newRow("a quirk of the default rig's neighbour") << QStringList{"--quirk", "no-oi-vs"};
}

void TestRigsimPty::refusesBadStartValues()
{
    QFETCH(QStringList, arguments);
    // Started directly, without RigStation, because the simulator must fail before it ever
    // announces a device.
    QProcess process;
    process.start(QStringLiteral(KESTRUNE_RIGSIM_PATH), arguments);
    QVERIFY(process.waitForFinished(replyTimeoutMs));
    // Exit code 2 is what every bad start value is expected to give, and stderr has to begin with
    // the program name followed by the offending option.
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardOutput().isEmpty()); // no device announced
    QVERIFY(process.readAllStandardError().startsWith("kestrune-rigsim: --"));
}

QTEST_GUILESS_MAIN(TestRigsimPty)
#include "tst_rigsim_pty.moc"
