#include "riglink/RigStates.h"
#include "rigserver/RigModelList.h"
#include "rigserver/RigServerConfig.h"
#include "rigserver/RigSnapshot.h"
#include "rigserver/RigStateMapping.h"
#include "rigserver/RigctldCommand.h"
#include "rigserver/RigctldReplyParser.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// "f" get_freq VFOA, "v" get_vfo, "s" get_split_vfo, "chk" \chk_vfo,
// "W;<bytes>" a custom command read up to ';', "W9<bytes>" one read as 9 bytes.
RigctldCommand commandFor(const QByteArray& shorthand)
{
    if (shorthand == "f")
        return RigctldCommands::getFreq(true, "VFOA");
    if (shorthand == "v")
        return RigctldCommands::getVfo();
    if (shorthand == "s")
        return RigctldCommands::getSplit(true);
    if (shorthand == "chk")
        return RigctldCommands::checkVfoMode();
    if (shorthand.startsWith("W;"))
        return RigctldCommands::sendRaw(shorthand.mid(2), true, 0);
    if (shorthand.startsWith("W9"))
        return RigctldCommands::sendRaw(shorthand.mid(2), false, 9);
    qFatal("unknown command shorthand");
}

// One finished request as text: "2 get_freq answered=1 rprt=0 [Frequency: 14074000]".
QByteArray describe(const RigctldReply& reply)
{
    QByteArray text = QByteArray::number(reply.id) + ' ' + reply.name
                      + " answered=" + QByteArray::number(reply.answered) + " rprt=" + QByteArray::number(reply.result);
    if (reply.name == "chk_vfo")
        text += " vfoMode=" + QByteArray::number(reply.vfoMode);
    if (!reply.fields.isEmpty())
        text += " [" + reply.fields.join('|') + ']';
    if (reply.hasRigReply)
        text += " reply=" + reply.rigReply.toHex();
    return text;
}

} // namespace

class tst_RigctldProtocol : public QObject {
    Q_OBJECT
private slots:
    void hexEscape_data();
    void hexEscape();
    void commandLines_data();
    void commandLines();
    void parser_data();
    void parser();
    void parserTakesEveryByteSplit();
    void parserBoundsAnEndlessLine();
    void vfoState_data();
    void vfoState();
    void vfoNames_data();
    void vfoNames();
    void modes_data();
    void modes();
    void changedParams_data();
    void changedParams();
    void configRoundTrip();
    void configClampsAndDefaults();
    void rigctldArguments();
    void rigctldCacheTimeout_data();
    void rigctldCacheTimeout();
    void rigModelList();
};

void tst_RigctldProtocol::hexEscape_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("power query") << QByteArray("EX048;") << QByteArray("\\0x45\\0x58\\0x30\\0x34\\0x38\\0x3B");
    QTest::newRow("newline") << QByteArray("\n") << QByteArray("\\0x0A");
    QTest::newRow("space") << QByteArray(" ") << QByteArray("\\0x20");
    QTest::newRow("backslash") << QByteArray("\\") << QByteArray("\\0x5C");
    QTest::newRow("zero byte") << QByteArray("\0", 1) << QByteArray("\\0x00");
    QTest::newRow("high byte") << QByteArray("\xFE") << QByteArray("\\0xFE");
}

void tst_RigctldProtocol::hexEscape()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, text);
    QCOMPARE(RigctldCommands::hexEscape(bytes), text);
}

void tst_RigctldProtocol::commandLines_data()
{
    QTest::addColumn<RigctldCommand>("command");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("name");
    using namespace RigctldCommands;
    QTest::newRow("chk_vfo") << checkVfoMode() << QByteArray("\\chk_vfo\n") << QByteArray("chk_vfo");
    QTest::newRow("freq A, VFO mode") << getFreq(true, "VFOA") << QByteArray(";f VFOA\n") << QByteArray("get_freq");
    QTest::newRow("freq, no VFO mode") << getFreq(false, "VFOA") << QByteArray(";f\n") << QByteArray("get_freq");
    QTest::newRow("vfo info") << getVfoInfo("VFOB") << QByteArray(";\\get_vfo_info VFOB\n")
                              << QByteArray("get_vfo_info");
    QTest::newRow("get vfo takes no VFO") << getVfo() << QByteArray(";v\n") << QByteArray("get_vfo");
    QTest::newRow("split, VFO mode") << getSplit(true) << QByteArray(";s currVFO\n") << QByteArray("get_split_vfo");
    QTest::newRow("split, no VFO mode") << getSplit(false) << QByteArray(";s\n") << QByteArray("get_split_vfo");
    QTest::newRow("mode") << getMode(true) << QByteArray(";m currVFO\n") << QByteArray("get_mode");
    QTest::newRow("set freq B") << setFreq(true, "VFOB", 14075000) << QByteArray(";F VFOB 14075000\n")
                                << QByteArray("set_freq");
    QTest::newRow("set freq, no VFO mode")
        << setFreq(false, {}, 7074000) << QByteArray(";F 7074000\n") << QByteArray("set_freq");
    QTest::newRow("select B") << setVfo("VFOB") << QByteArray(";V VFOB\n") << QByteArray("set_vfo");
    QTest::newRow("split on") << setSplit(true, "VFOA", true, "VFOB") << QByteArray(";S VFOA 1 VFOB\n")
                              << QByteArray("set_split_vfo");
    QTest::newRow("split off, no VFO mode")
        << setSplit(false, "VFOB", false, "VFOB") << QByteArray(";S 0 VFOB\n") << QByteArray("set_split_vfo");
    QTest::newRow("mode keeps passband") << setMode(true, "USB") << QByteArray(";M currVFO USB -1\n")
                                         << QByteArray("set_mode");
    QTest::newRow("raw to ';'") << sendRaw("EX048;", true, 9)
                                << QByteArray(";W \\0x45\\0x58\\0x30\\0x34\\0x38\\0x3B ;\n")
                                << QByteArray("send_cmd_rx");
    QTest::newRow("raw by count") << sendRaw("FA;", false, 14) << QByteArray(";W \\0x46\\0x41\\0x3B 14\n")
                                  << QByteArray("send_cmd_rx");
    QTest::newRow("raw, hostile bytes") << sendRaw(QByteArray("a\n \\;\0", 6), true, 0)
                                        << QByteArray(";W \\0x61\\0x0A\\0x20\\0x5C\\0x3B\\0x00 ;\n")
                                        << QByteArray("send_cmd_rx");
}

void tst_RigctldProtocol::commandLines()
{
    QFETCH(RigctldCommand, command);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, name);
    QCOMPARE(command.line, line);
    QCOMPARE(command.name, name);
    // Only the final newline may end the request.
    QCOMPARE(command.line.count('\n'), 1);
}

void tst_RigctldProtocol::parser_data()
{
    QTest::addColumn<QList<QByteArray>>("commands");
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QList<QByteArray>>("expected");
    QTest::addColumn<int>("garbage");

    QTest::newRow("frequency") << QList<QByteArray>{"f"}
                               << QList<QByteArray>{"get_freq: VFOA;Frequency: 14074000;RPRT 0\n"}
                               << QList<QByteArray>{"1 get_freq answered=1 rprt=0 [Frequency: 14074000]"} << 0;
    QTest::newRow("two replies in one read, one split over two reads")
        << QList<QByteArray>{"f", "v", "s"}
        << QList<QByteArray>{"get_freq: VFOA;Frequency: 7074000;RPRT 0\nget_vfo: currVFO;VFO: Sub;RP",
                             "RT 0\nget_split_vfo: currVFO;Split: 1;TX VFO: VFOA;RPRT 0\n"}
        << QList<QByteArray>{"1 get_freq answered=1 rprt=0 [Frequency: 7074000]",
                             "2 get_vfo answered=1 rprt=0 [VFO: Sub]",
                             "3 get_split_vfo answered=1 rprt=0 [Split: 1|TX VFO: VFOA]"}
        << 0;
    QTest::newRow("error code") << QList<QByteArray>{"v"} << QList<QByteArray>{"get_vfo: currVFO;RPRT -5\n"}
                                << QList<QByteArray>{"1 get_vfo answered=1 rprt=-5"} << 0;
    QTest::newRow("a bare result line answers no named request")
        << QList<QByteArray>{"v", "f"} << QList<QByteArray>{"RPRT -11\n", "get_freq: VFOA;Frequency: 9;RPRT 0\n"}
        << QList<QByteArray>{"1 get_vfo answered=0 rprt=0", "2 get_freq answered=1 rprt=0 [Frequency: 9]"} << 1;
    QTest::newRow("garbage lines are dropped")
        << QList<QByteArray>{"f"}
        << QList<
               QByteArray>{"\xFF\xFEnoise\n\nget_freq: VFOA;Frequency: 14;RPR\nget_freq: VFOA;Frequency: 3;RPRT 0\r\n"}
        << QList<QByteArray>{"1 get_freq answered=1 rprt=0 [Frequency: 3]"} << 2;
    QTest::newRow("lines with no request waiting are garbage")
        << QList<QByteArray>{} << QList<QByteArray>{"get_freq: VFOA;Frequency: 3;RPRT 0\n"} << QList<QByteArray>{} << 1;
    QTest::newRow("a lost reply finishes its request unanswered")
        << QList<QByteArray>{"f", "v"} << QList<QByteArray>{"get_vfo: currVFO;VFO: VFOA;RPRT 0\n"}
        << QList<QByteArray>{"1 get_freq answered=0 rprt=0", "2 get_vfo answered=1 rprt=0 [VFO: VFOA]"} << 0;
    QTest::newRow("chk_vfo bare and named")
        << QList<QByteArray>{"chk", "chk"} << QList<QByteArray>{"1\n", "ChkVFO: 0\n\n"}
        << QList<QByteArray>{"1 chk_vfo answered=1 rprt=0 vfoMode=1", "2 chk_vfo answered=1 rprt=0 vfoMode=0"} << 0;
    QTest::newRow("custom reply up to ';'")
        << QList<QByteArray>{"W;EX048;", "f"}
        << QList<QByteArray>{"send_cmd_rx: currVFO \\0x45\\0x58\\0x30\\0x34\\0x38\\0x3B ;;Reply: EX048050;\nRPRT 0\n",
                             "get_freq: VFOA;Frequency: 1;RPRT 0\n"}
        << QList<QByteArray>{"1 send_cmd_rx answered=1 rprt=0 reply=" + QByteArray("EX048050;").toHex(),
                             "2 get_freq answered=1 rprt=0 [Frequency: 1]"}
        << 0;
    QTest::newRow("custom reply by count, no VFO echo")
        << QList<QByteArray>{"W9EX048;"}
        << QList<QByteArray>{"send_cmd_rx: \\0x45\\0x58\\0x30\\0x34\\0x38\\0x3B 9;Reply: EX0", "48050;\nRPRT 0\n"}
        << QList<QByteArray>{"1 send_cmd_rx answered=1 rprt=0 reply=" + QByteArray("EX048050;").toHex()} << 0;
    QTest::newRow("custom reply outside ASCII comes as hex")
        << QList<QByteArray>{"W;A;"}
        << QList<QByteArray>{"send_cmd_rx: currVFO \\0x41\\0x3B ;;Reply: \\0x41\\0xFE\\0x3B 3\nRPRT 0\n"}
        << QList<QByteArray>{"1 send_cmd_rx answered=1 rprt=0 reply=41fe3b"} << 0;
    QTest::newRow("rig did not answer") << QList<QByteArray>{"W;A;"}
                                        << QList<QByteArray>{"send_cmd_rx: currVFO \\0x41\\0x3B ;;Reply: RPRT 0\n"}
                                        << QList<QByteArray>{"1 send_cmd_rx answered=1 rprt=0"} << 0;
    QTest::newRow("dummy rig: no reply part, next reply on the same line")
        << QList<QByteArray>{"W;FA;", "f"}
        << QList<QByteArray>{"send_cmd_rx: currVFO \\0x46\\0x41\\0x3B ;;get_freq: VFOA;Frequency: 145000000;RPRT 0\n"}
        << QList<QByteArray>{"1 send_cmd_rx answered=1 rprt=0", "2 get_freq answered=1 rprt=0 [Frequency: 145000000]"}
        << 0;
    QTest::newRow("reply with a line break cannot be trusted")
        << QList<QByteArray>{"W;A;", "f"}
        << QList<QByteArray>{"send_cmd_rx: currVFO \\0x41\\0x3B ;;Reply: A\nB;\nRPRT 0\nget_freq: VFOA;Frequency: "
                             "2;RPRT 0\n"}
        << QList<QByteArray>{"1 send_cmd_rx answered=0 rprt=0", "2 get_freq answered=1 rprt=0 [Frequency: 2]"} << 2;
}

void tst_RigctldProtocol::parser()
{
    QFETCH(QList<QByteArray>, commands);
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QList<QByteArray>, expected);
    QFETCH(int, garbage);

    RigctldReplyParser parser;
    quint64 id = 1;
    for (const QByteArray& shorthand : commands)
        parser.expect(id++, commandFor(shorthand));
    QList<QByteArray> got;
    for (const QByteArray& chunk : chunks) {
        for (const RigctldReply& reply : parser.feed(chunk))
            got.append(describe(reply));
    }
    QCOMPARE(got, expected);
    QCOMPARE(parser.garbageLines(), garbage);
    QCOMPARE(parser.pendingCount(), 0);
}

void tst_RigctldProtocol::parserTakesEveryByteSplit()
{
    const QByteArray stream =
        "1\nget_freq: VFOA;Frequency: 14074000;RPRT 0\n"
        "send_cmd_rx: currVFO \\0x41\\0x3B ;;Reply: A;\nRPRT 0\nget_vfo: currVFO;VFO: VFOB;RPRT 0\n";
    RigctldReplyParser parser;
    parser.expect(1, commandFor("chk"));
    parser.expect(2, commandFor("f"));
    parser.expect(3, commandFor("W;A;"));
    parser.expect(4, commandFor("v"));
    QList<QByteArray> got;
    for (char byte : stream) {
        for (const RigctldReply& reply : parser.feed(QByteArray(1, byte)))
            got.append(describe(reply));
    }
    QCOMPARE(got, (QList<QByteArray>{"1 chk_vfo answered=1 rprt=0 vfoMode=1",
                                     "2 get_freq answered=1 rprt=0 [Frequency: 14074000]",
                                     "3 send_cmd_rx answered=1 rprt=0 reply=" + QByteArray("A;").toHex(),
                                     "4 get_vfo answered=1 rprt=0 [VFO: VFOB]"}));
}

void tst_RigctldProtocol::parserBoundsAnEndlessLine()
{
    RigctldReplyParser parser;
    parser.expect(1, commandFor("f"));
    for (int i = 0; i < 100; ++i)
        QVERIFY(parser.feed(QByteArray(1024, 'x')).isEmpty());
    QVERIFY(parser.garbageLines() > 0);
    const QList<RigctldReply> replies = parser.feed("\nget_freq: VFOA;Frequency: 5;RPRT 0\n");
    QCOMPARE(replies.size(), 1);
    QVERIFY(replies.first().ok());
}

void tst_RigctldProtocol::vfoState_data()
{
    QTest::addColumn<int>("vfo");
    QTest::addColumn<bool>("split");
    QTest::addColumn<int>("state");
    QTest::newRow("A, no split") << int(Vfo::A) << false << 128;
    QTest::newRow("A, split") << int(Vfo::A) << true << 256;
    QTest::newRow("B, split") << int(Vfo::B) << true << 512;
    QTest::newRow("B, no split") << int(Vfo::B) << false << 1024;
    QTest::newRow("unknown VFO") << int(Vfo::Unknown) << false << 1;
}

void tst_RigctldProtocol::vfoState()
{
    QFETCH(int, vfo);
    QFETCH(bool, split);
    QFETCH(int, state);
    QCOMPARE(RigStateMapping::vfoState(Vfo(vfo), split), state);
}

void tst_RigctldProtocol::vfoNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("vfo");
    QTest::newRow("VFOA") << QByteArray("VFOA") << int(Vfo::A);
    QTest::newRow("VFOB") << QByteArray("VFOB") << int(Vfo::B);
    QTest::newRow("dummy's Main") << QByteArray("Main") << int(Vfo::A);
    QTest::newRow("dummy's Sub") << QByteArray("Sub") << int(Vfo::B);
    QTest::newRow("memory") << QByteArray("MEM") << int(Vfo::Unknown);
    QTest::newRow("empty") << QByteArray() << int(Vfo::Unknown);
}

void tst_RigctldProtocol::vfoNames()
{
    QFETCH(QByteArray, name);
    QFETCH(int, vfo);
    QCOMPARE(int(RigStateMapping::vfoFromName(name)), vfo);
}

void tst_RigctldProtocol::modes_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("writtenAs");
    QTest::newRow("USB") << QByteArray("USB") << RigParam::ModeUsb << QByteArray("USB");
    QTest::newRow("LSB") << QByteArray("LSB") << RigParam::ModeLsb << QByteArray("LSB");
    QTest::newRow("CW") << QByteArray("CW") << RigParam::ModeCwUpper << QByteArray("CW");
    QTest::newRow("CWR") << QByteArray("CWR") << RigParam::ModeCwLower << QByteArray("CWR");
    QTest::newRow("PKTUSB") << QByteArray("PKTUSB") << RigParam::ModeDataUpper << QByteArray("PKTUSB");
    QTest::newRow("RTTY") << QByteArray("RTTY") << RigParam::ModeDataLower << QByteArray("PKTLSB");
    QTest::newRow("AM") << QByteArray("AM") << RigParam::ModeAm << QByteArray("AM");
    QTest::newRow("FM") << QByteArray("FM") << RigParam::ModeFm << QByteArray("FM");
    QTest::newRow("unknown") << QByteArray("WFM2") << 0 << QByteArray();
}

void tst_RigctldProtocol::modes()
{
    QFETCH(QByteArray, name);
    QFETCH(int, mode);
    QFETCH(QByteArray, writtenAs);
    QCOMPARE(RigStateMapping::rigModeFromName(name), mode);
    QCOMPARE(RigStateMapping::modeName(mode), writtenAs);
}

void tst_RigctldProtocol::changedParams_data()
{
    QTest::addColumn<RigSnapshot>("before");
    QTest::addColumn<RigSnapshot>("after");
    QTest::addColumn<int>("params");
    const RigSnapshot start{14074000, 14076000, RigState::VfoAA, RigState::SplitOff, RigParam::ModeUsb};
    RigSnapshot freqA = start;
    freqA.freqAHz = 7074000;
    RigSnapshot split = start;
    split.vfoState = RigState::VfoAB;
    split.splitState = RigState::SplitOn;
    RigSnapshot mode = start;
    mode.rigMode = RigParam::ModeCwUpper;
    QTest::newRow("nothing") << start << start << 0;
    QTest::newRow("frequency A") << start << freqA << RigParam::FreqA;
    QTest::newRow("split on") << start << split << (RigState::VfoAB | RigState::SplitOn);
    QTest::newRow("mode") << start << mode << RigParam::ModeCwUpper;
    QTest::newRow("first poll") << RigSnapshot{} << start
                                << (RigParam::FreqA | RigParam::FreqB | RigState::VfoAA | RigState::SplitOff
                                    | RigParam::ModeUsb);
    QTest::newRow("to unknown VFO") << start
                                    << RigSnapshot{14074000, 14076000, 1, RigState::SplitOff, RigParam::ModeUsb}
                                    << RigParam::VfoState;
}

void tst_RigctldProtocol::changedParams()
{
    QFETCH(RigSnapshot, before);
    QFETCH(RigSnapshot, after);
    QFETCH(int, params);
    QCOMPARE(::changedParams(before, after), params);
}

void tst_RigctldProtocol::configRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sub/rigserver.ini"));
    RigServerConfig config;
    config.rigModel = 1;
    config.device = QStringLiteral("/dev/ttyUSB0");
    config.speed = 38400;
    config.host = QStringLiteral("192.168.1.5");
    config.port = 4600;
    config.pollIntervalMs = 250;
    config.startRigctld = false;
    QVERIFY(config.save(path));
    QCOMPARE(RigServerConfig::load(path), config);
}

void tst_RigctldProtocol::configClampsAndDefaults()
{
    QTemporaryDir dir;
    QCOMPARE(RigServerConfig::load(dir.filePath(QStringLiteral("missing.ini"))), RigServerConfig());
    QVERIFY(RigServerConfig().usesSimulatedRig());

    const QString path = dir.filePath(QStringLiteral("odd.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[rigctld]\nport=99999999\nhost=\n[poll]\nintervalMs=1\n[rig]\nmodel=abc\n");
    file.close();
    const RigServerConfig config = RigServerConfig::load(path);
    QCOMPARE(config.port, 65535);
    QCOMPARE(config.host, QStringLiteral("127.0.0.1"));
    QCOMPARE(config.pollIntervalMs, RigServerConfig::MinPollIntervalMs);
    QCOMPARE(config.rigModel, RigServerConfig::SimulatedRigModel);
}

void tst_RigctldProtocol::rigctldArguments()
{
    RigServerConfig config;
    config.port = 4999;
    QCOMPARE(config.rigctldArguments(QStringLiteral("/dev/pts/7")),
             (QStringList{"-m", "2014", "-r", "/dev/pts/7", "-o", "-T", "127.0.0.1", "-t", "4999", "-C",
                          "cache_timeout=250"}));
    config.rigModel = 1;
    config.speed = 9600;
    config.pollIntervalMs = 10000;
    QCOMPARE(config.rigctldArguments(QString()),
             (QStringList{"-m", "1", "-s", "9600", "-o", "-T", "127.0.0.1", "-t", "4999", "-C", "cache_timeout=500"}));
    QVERIFY(RigServerConfig().hostIsLocal());
    config.host = QStringLiteral("radio.example");
    QVERIFY(!config.hostIsLocal());
}

void tst_RigctldProtocol::rigctldCacheTimeout_data()
{
    QTest::addColumn<int>("pollIntervalMs");
    QTest::addColumn<int>("cacheTimeoutMs");
    QTest::newRow("shortest poll") << RigServerConfig::MinPollIntervalMs << 25;
    QTest::newRow("odd interval") << 333 << 166;
    QTest::newRow("default poll") << 500 << 250;
    QTest::newRow("Hamlib's default reached") << 1000 << 500;
    QTest::newRow("longest poll") << RigServerConfig::MaxPollIntervalMs << 500;
}

// Every poll must find the cache entries of the previous one expired.
void tst_RigctldProtocol::rigctldCacheTimeout()
{
    QFETCH(int, pollIntervalMs);
    QFETCH(int, cacheTimeoutMs);
    RigServerConfig config;
    config.pollIntervalMs = pollIntervalMs;
    QCOMPARE(config.rigctldCacheTimeoutMs(), cacheTimeoutMs);
}

void tst_RigctldProtocol::rigModelList()
{
    const QByteArray text =
        " Rig #  Mfg                    Model                   Version         Status      Macro\n"
        "     1  Hamlib                 Dummy                   20221128.0      Stable      RIG_MODEL_DUMMY\n"
        "  2014  Kenwood                TS-2000                 20230109.0      Stable      RIG_MODEL_TS2000\n"
        "  1035  Yaesu                  FT-991                  20221209.0      Stable      RIG_MODEL_FT991\n"
        "\n";
    const QList<RigModel> models = parseRigModelList(text);
    QCOMPARE(models.size(), 3);
    QCOMPARE(models.at(0), (RigModel{1, QStringLiteral("Hamlib"), QStringLiteral("Dummy")}));
    QCOMPARE(models.at(1), (RigModel{2014, QStringLiteral("Kenwood"), QStringLiteral("TS-2000")}));
    QCOMPARE(models.at(1).label(), QStringLiteral("Kenwood TS-2000 (2014)"));
}

Q_DECLARE_METATYPE(RigctldCommand)
Q_DECLARE_METATYPE(RigSnapshot)

QTEST_GUILESS_MAIN(tst_RigctldProtocol)
#include "tst_RigctldProtocol.moc"
