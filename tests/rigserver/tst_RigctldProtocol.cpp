/*
 * Unit tests of the rig server's protocol layer, run with no rigctld, simulator or serial device:
 * rigctld command lines and the reply parser fed in chunks, the mapping of VFO and mode names to
 * state bits, loading, refusing and saving the settings file, reading RF power commands, the
 * Kenwood and FT-991 CAT helpers, the cache that merges writes with polled rounds, diagnoses of
 * rigctld log lines and serial device listing. Most tests are data-driven: a _data slot adds
 * columns and rows, and its test slot runs once per row. commandFor turns a shorthand into a
 * request and describe turns a finished reply into one comparable line. Each test makes its own
 * objects and temporary folders, so no test depends on another.
 */
#include "riglink/RigError.h"
#include "riglink/RigStates.h"
#include "rigserver/connection/SerialDevices.h"
#include "rigserver/drivers/Ft991CatDriver.h"
#include "rigserver/drivers/KenwoodCat.h"
#include "rigserver/drivers/RigModels.h"
#include "rigserver/power/RfPowerCommand.h"
#include "rigserver/protocol/RigCache.h"
#include "rigserver/protocol/RigModelList.h"
#include "rigserver/protocol/RigPowerCaps.h"
#include "rigserver/protocol/RigServerConfig.h"
#include "rigserver/protocol/RigSnapshot.h"
#include "rigserver/protocol/RigStateMapping.h"
#include "rigserver/protocol/RigctldCommand.h"
#include "rigserver/protocol/RigctldDiagnosis.h"
#include "rigserver/protocol/RigctldReplyParser.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// "f" get_freq VFOA, "v" get_vfo, "s" get_split_vfo, "chk" \chk_vfo,
// "W;<bytes>" a custom command read up to ';', "W9<bytes>" one read as 9 bytes.
RigctldCommand commandFor(const QByteArray& shorthand)
{
    // The shorthand also covers "dump", "l", "2", "4" and "W0": dump_state, the RF power level
    // read without VFO mode, the two power conversions at 14074000 Hz USB, and a raw write that
    // waits for no reply.
    if (shorthand == "f")
        return RigctldCommands::getFreq(true, "VFOA");
    if (shorthand == "v")
        return RigctldCommands::getVfo();
    if (shorthand == "s")
        return RigctldCommands::getSplit(true);
    if (shorthand == "chk")
        return RigctldCommands::checkVfoMode();
    if (shorthand == "dump")
        return RigctldCommands::dumpState();
    if (shorthand == "l")
        return RigctldCommands::getRfPower(false);
    if (shorthand == "2")
        return RigctldCommands::power2mW(0.4, 14074000, "USB");
    if (shorthand == "4")
        return RigctldCommands::mW2power(40000, 14074000, "USB");
    // The prefix tests come after the exact matches; what follows the two-character prefix is the
    // raw bytes, so "W;EX048;" sends "EX048;" read up to ';'.
    if (shorthand.startsWith("W;"))
        return RigctldCommands::sendRaw(shorthand.mid(2), true, 0);
    // "W9EX048;" sends the same six bytes, read as a count of 9 bytes instead of up to a
    // terminator.
    if (shorthand.startsWith("W9"))
        return RigctldCommands::sendRaw(shorthand.mid(2), false, 9);
    if (shorthand.startsWith("W0"))
        return RigctldCommands::sendRawNoReply(shorthand.mid(2));
    // qFatal ends the test program, so a mistyped shorthand in a data row stops the run instead of
    // sending some other request.
    qFatal("unknown command shorthand");
}

// One finished request as text: "2 get_freq answered=1 rprt=0 [Frequency: 14074000]".
QByteArray describe(const RigctldReply& reply)
{
    // Every reply line starts with the id given to parser.expect and the request name, followed by
    // whether a reply came and its RPRT result.
    QByteArray text = QByteArray::number(reply.id) + ' ' + reply.name
                      + " answered=" + QByteArray::number(reply.answered) + " rprt=" + QByteArray::number(reply.result);
    // Only chk_vfo replies carry the VFO mode flag, so only they print it.
    if (reply.name == "chk_vfo")
        text += " vfoMode=" + QByteArray::number(reply.vfoMode);
    // Fields are joined with '|', so a split reply reads "[Split: 1|TX VFO: VFOA]".
    if (!reply.fields.isEmpty())
        text += " [" + reply.fields.join('|') + ']';
    // The raw rig reply is printed as hex so bytes outside ASCII compare; hasRigReply tells an
    // empty reply part ("reply=" with nothing after it) apart from none at all.
    if (reply.hasRigReply)
        text += " reply=" + reply.rigReply.toHex();
    return text;
}

} // namespace

// Each x_data slot adds columns and rows for its x slot, which fetches them with QFETCH and runs
// once per row.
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
    void configDefaults();
    void configRefusesValuesOutOfRange_data();
    void configRefusesValuesOutOfRange();
    void configFileThatIsNoFile_data();
    void configFileThatIsNoFile();
    void configThroughALinkIsRead();
    void configPowerCommands_data();
    void configPowerCommands();
    void rfPowerCommand_data();
    void rfPowerCommand();
    void rfPowerReply_data();
    void rfPowerReply();
    void ft991Modes_data();
    void ft991Modes();
    void queryIsNeverTakenForASet_data();
    void queryIsNeverTakenForASet();
    void rigPowerCaps_data();
    void rigPowerCaps();
    void rigctldArguments();
    void rigctldCacheTimeout_data();
    void rigctldCacheTimeout();
    void rigModelList();
    void loopbackAddress_data();
    void loopbackAddress();
    void kenwoodInfo_data();
    void kenwoodInfo();
    void kenwoodCommands();
    void rigModelTable_data();
    void rigModelTable();
    void kenwoodModes_data();
    void kenwoodModes();
    void cache_data();
    void cache();
    void diagnosis_data();
    void diagnosis();
    void permissionDeniedSaysWhatHelps_data();
    void permissionDeniedSaysWhatHelps();
    void permissionDeniedOnARealDevice();
    void serialDevices();
};

void tst_RigctldProtocol::hexEscape_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("text");
    // Every byte becomes "\0x" and two uppercase hex digits, printable ones included, so a raw
    // command holds no space, newline, backslash or ';' of its own on the request line.
    QTest::newRow("power query") << QByteArray("EX048;") << QByteArray("\\0x45\\0x58\\0x30\\0x34\\0x38\\0x3B");
    QTest::newRow("newline") << QByteArray("\n") << QByteArray("\\0x0A");
    QTest::newRow("space") << QByteArray(" ") << QByteArray("\\0x20");
    QTest::newRow("backslash") << QByteArray("\\") << QByteArray("\\0x5C");
    // The length argument keeps the zero byte; a plain literal would stop before it and give an
    // empty array.
    QTest::newRow("zero byte") << QByteArray("\0", 1) << QByteArray("\\0x00");
    // A byte above 0x7F is escaped by its own value, FE, with no sign extension.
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
    // chk_vfo goes without the leading ';' that the other requests carry; the parser rows show its
    // reply as a bare digit or "ChkVFO: n".
    QTest::newRow("chk_vfo") << checkVfoMode() << QByteArray("\\chk_vfo\n") << QByteArray("chk_vfo");
    QTest::newRow("dump_state") << dumpState() << QByteArray(";\\dump_state\n") << QByteArray("dump_state");
    // A raw write is sent as "+W" with the escaped bytes and a read count of 0, and its reply is
    // named send_cmd_rx.
    QTest::newRow("raw, no reply") << sendRawNoReply("FT1;") << QByteArray("+W \\0x46\\0x54\\0x31\\0x3B 0\n")
                                   << QByteArray("send_cmd_rx");
    // In VFO mode the VFO is sent as an argument; without VFO mode the same request has none.
    QTest::newRow("freq A, VFO mode") << getFreq(true, "VFOA") << QByteArray(";f VFOA\n") << QByteArray("get_freq");
    QTest::newRow("freq, no VFO mode") << getFreq(false, "VFOA") << QByteArray(";f\n") << QByteArray("get_freq");
    QTest::newRow("vfo info") << getVfoInfo("VFOB") << QByteArray(";\\get_vfo_info VFOB\n")
                              << QByteArray("get_vfo_info");
    // get_vfo is sent with no VFO argument.
    QTest::newRow("get vfo takes no VFO") << getVfo() << QByteArray(";v\n") << QByteArray("get_vfo");
    // Split and mode queries in VFO mode name the current VFO as currVFO.
    QTest::newRow("split, VFO mode") << getSplit(true) << QByteArray(";s currVFO\n") << QByteArray("get_split_vfo");
    QTest::newRow("split, no VFO mode") << getSplit(false) << QByteArray(";s\n") << QByteArray("get_split_vfo");
    QTest::newRow("mode") << getMode(true) << QByteArray(";m currVFO\n") << QByteArray("get_mode");
    QTest::newRow("set freq B") << setFreq(true, "VFOB", 14075000) << QByteArray(";F VFOB 14075000\n")
                                << QByteArray("set_freq");
    QTest::newRow("set freq, no VFO mode")
        << setFreq(false, {}, 7074000) << QByteArray(";F 7074000\n") << QByteArray("set_freq");
    QTest::newRow("select B") << setVfo("VFOB") << QByteArray(";V VFOB\n") << QByteArray("set_vfo");
    // The order is the VFO (only in VFO mode), 1 or 0 for split, then the transmit VFO.
    QTest::newRow("split on") << setSplit(true, "VFOA", true, "VFOB") << QByteArray(";S VFOA 1 VFOB\n")
                              << QByteArray("set_split_vfo");
    // Without VFO mode the first VFO is dropped but the transmit VFO is still sent.
    QTest::newRow("split off, no VFO mode")
        << setSplit(false, "VFOB", false, "VFOB") << QByteArray(";S 0 VFOB\n") << QByteArray("set_split_vfo");
    // The passband goes out as -1, which the row names as keeping the current passband.
    QTest::newRow("mode keeps passband") << setMode(true, "USB") << QByteArray(";M currVFO USB -1\n")
                                         << QByteArray("set_mode");
    QTest::newRow("RF power level") << getRfPower(false) << QByteArray(";l RFPOWER\n") << QByteArray("get_level");
    QTest::newRow("RF power level, VFO mode")
        << getRfPower(true) << QByteArray(";l currVFO RFPOWER\n") << QByteArray("get_level");
    // Levels are written with six decimals: 0.4 becomes 0.400000.
    QTest::newRow("set RF power level") << setRfPower(false, 0.4) << QByteArray(";L RFPOWER 0.400000\n")
                                        << QByteArray("set_level");
    QTest::newRow("set RF power level, VFO mode")
        << setRfPower(true, 1.0) << QByteArray(";L currVFO RFPOWER 1.000000\n") << QByteArray("set_level");
    // Both conversions take the level or milliwatts, the frequency in Hz and the mode name, in
    // that order.
    QTest::newRow("level to milliwatts") << power2mW(0.73, 14074000, "USB")
                                         << QByteArray(";\\power2mW 0.730000 14074000 USB\n") << QByteArray("power2mW");
    QTest::newRow("milliwatts to level") << mW2power(40000, 145000000, "NONE")
                                         << QByteArray(";\\mW2power 40000 145000000 NONE\n") << QByteArray("mW2power");
    // When reading up to ';' is asked for, the line ends " ;" and the count of 9 is not sent.
    QTest::newRow("raw to ';'") << sendRaw("EX048;", true, 9)
                                << QByteArray("+W \\0x45\\0x58\\0x30\\0x34\\0x38\\0x3B ;\n")
                                << QByteArray("send_cmd_rx");
    // Reading by count ends the line with the count, here 14.
    QTest::newRow("raw by count") << sendRaw("FA;", false, 14) << QByteArray("+W \\0x46\\0x41\\0x3B 14\n")
                                  << QByteArray("send_cmd_rx");
    // A newline, space, backslash, ';' and zero byte in the raw bytes are all escaped, so the line
    // still holds a single newline, at its end.
    QTest::newRow("raw, hostile bytes") << sendRaw(QByteArray("a\n \\;\0", 6), true, 0)
                                        << QByteArray("+W \\0x61\\0x0A\\0x20\\0x5C\\0x3B\\0x00 ;\n")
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
    // commands are registered in order with ids from 1, chunks are fed in order, expected holds
    // the described replies in the order they finish, and garbage is the parser's count of dropped
    // lines.
    QTest::addColumn<QList<QByteArray>>("commands");
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QList<QByteArray>>("expected");
    QTest::addColumn<int>("garbage");

    QTest::newRow("frequency") << QList<QByteArray>{"f"}
                               << QList<QByteArray>{"get_freq: VFOA;Frequency: 14074000;RPRT 0\n"}
                               << QList<QByteArray>{"1 get_freq answered=1 rprt=0 [Frequency: 14074000]"} << 0;
    // The first chunk holds one whole reply and the start of the next, which ends in the second
    // chunk, so replies must survive a chunk boundary inside "RPRT".
    QTest::newRow("two replies in one read, one split over two reads")
        << QList<QByteArray>{"f", "v", "s"}
        << QList<QByteArray>{"get_freq: VFOA;Frequency: 7074000;RPRT 0\nget_vfo: currVFO;VFO: Sub;RP",
                             "RT 0\nget_split_vfo: currVFO;Split: 1;TX VFO: VFOA;RPRT 0\n"}
        << QList<QByteArray>{"1 get_freq answered=1 rprt=0 [Frequency: 7074000]",
                             "2 get_vfo answered=1 rprt=0 [VFO: Sub]",
                             "3 get_split_vfo answered=1 rprt=0 [Split: 1|TX VFO: VFOA]"}
        << 0;
    // A negative RPRT still answers its request: answered=1 with rprt=-5.
    QTest::newRow("error code") << QList<QByteArray>{"v"} << QList<QByteArray>{"get_vfo: currVFO;RPRT -5\n"}
                                << QList<QByteArray>{"1 get_vfo answered=1 rprt=-5"} << 0;
    // The bare result line matches no named reply and counts as one garbage line; the later
    // get_freq reply then finishes the earlier get_vfo unanswered, since requests finish in the
    // order sent.
    QTest::newRow("a bare result line answers no named request")
        << QList<QByteArray>{"v", "f"} << QList<QByteArray>{"RPRT -11\n", "get_freq: VFOA;Frequency: 9;RPRT 0\n"}
        << QList<QByteArray>{"1 get_vfo answered=0 rprt=0", "2 get_freq answered=1 rprt=0 [Frequency: 9]"} << 1;
    // Three lines come before the good reply and two of them count as garbage; the reply ending in
    // "\r\n" is still read, with frequency 3 rather than the cut-off 14.
    QTest::newRow("garbage lines are dropped")
        << QList<QByteArray>{"f"}
        << QList<
               QByteArray>{"\xFF\xFEnoise\n\nget_freq: VFOA;Frequency: 14;RPR\nget_freq: VFOA;Frequency: 3;RPRT 0\r\n"}
        << QList<QByteArray>{"1 get_freq answered=1 rprt=0 [Frequency: 3]"} << 2;
    // With no request waiting, even a well-formed reply is one garbage line.
    QTest::newRow("lines with no request waiting are garbage")
        << QList<QByteArray>{} << QList<QByteArray>{"get_freq: VFOA;Frequency: 3;RPRT 0\n"} << QList<QByteArray>{} << 1;
    // Only the get_vfo reply arrives, and since it belongs to the later request, the get_freq sent
    // before it finishes unanswered.
    QTest::newRow("a lost reply finishes its request unanswered")
        << QList<QByteArray>{"f", "v"} << QList<QByteArray>{"get_vfo: currVFO;VFO: VFOA;RPRT 0\n"}
        << QList<QByteArray>{"1 get_freq answered=0 rprt=0", "2 get_vfo answered=1 rprt=0 [VFO: VFOA]"} << 0;
    // chk_vfo is answered both by a bare "1" and by "ChkVFO: 0" followed by an empty line, and
    // neither leaves a garbage line.
    QTest::newRow("chk_vfo bare and named")
        << QList<QByteArray>{"chk", "chk"} << QList<QByteArray>{"1\n", "ChkVFO: 0\n\n"}
        << QList<QByteArray>{"1 chk_vfo answered=1 rprt=0 vfoMode=1", "2 chk_vfo answered=1 rprt=0 vfoMode=0"} << 0;
    // The echoed request ends in " ;", then ";Reply:" gives the bytes up to ';', and the RPRT on
    // the next line finishes the request.
    QTest::newRow("custom reply up to ';'")
        << QList<QByteArray>{"W;EX048;", "f"}
        << QList<QByteArray>{"send_cmd_rx: currVFO \\0x45\\0x58\\0x30\\0x34\\0x38\\0x3B ;;Reply: EX048050;\nRPRT 0\n",
                             "get_freq: VFOA;Frequency: 1;RPRT 0\n"}
        << QList<QByteArray>{"1 send_cmd_rx answered=1 rprt=0 reply=" + QByteArray("EX048050;").toHex(),
                             "2 get_freq answered=1 rprt=0 [Frequency: 1]"}
        << 0;
    // With a read count there is no currVFO in the echo, and the reply is cut between "EX0" and
    // "48050;" across two chunks.
    QTest::newRow("custom reply by count, no VFO echo")
        << QList<QByteArray>{"W9EX048;"}
        << QList<QByteArray>{"send_cmd_rx: \\0x45\\0x58\\0x30\\0x34\\0x38\\0x3B 9;Reply: EX0", "48050;\nRPRT 0\n"}
        << QList<QByteArray>{"1 send_cmd_rx answered=1 rprt=0 reply=" + QByteArray("EX048050;").toHex()} << 0;
    // Reply bytes outside ASCII come as "\0x" escapes followed by their count, 3 here, and are
    // decoded to 41 fe 3b.
    QTest::newRow("custom reply outside ASCII comes as hex")
        << QList<QByteArray>{"W;A;"}
        << QList<QByteArray>{"send_cmd_rx: currVFO \\0x41\\0x3B ;;Reply: \\0x41\\0xFE\\0x3B 3\nRPRT 0\n"}
        << QList<QByteArray>{"1 send_cmd_rx answered=1 rprt=0 reply=41fe3b"} << 0;
    // "Reply: RPRT 0" holds no bytes from the rig, so the request is answered without a reply part
    // at all.
    QTest::newRow("rig did not answer") << QList<QByteArray>{"W;A;"}
                                        << QList<QByteArray>{"send_cmd_rx: currVFO \\0x41\\0x3B ;;Reply: RPRT 0\n"}
                                        << QList<QByteArray>{"1 send_cmd_rx answered=1 rprt=0"} << 0;
    // The dummy rig echoes the request with no Reply part, and the next request's reply follows on
    // the same line after the ';'.
    QTest::newRow("dummy rig: no reply part, next reply on the same line")
        << QList<QByteArray>{"W;FA;", "f"}
        << QList<QByteArray>{"send_cmd_rx: currVFO \\0x46\\0x41\\0x3B ;;get_freq: VFOA;Frequency: 145000000;RPRT 0\n"}
        << QList<QByteArray>{"1 send_cmd_rx answered=1 rprt=0", "2 get_freq answered=1 rprt=0 [Frequency: 145000000]"}
        << 0;
    // The parser keeps only the model number from the dump's second line, and the dump runs over
    // both chunks until its RPRT 0.
    QTest::newRow("dump_state names the model")
        << QList<QByteArray>{"dump", "f"}
        << QList<QByteArray>{"dump_state: currVFO;1\n2014\n0\n300000.000000 60000000.000000 0x3f -1 -1 0x3 0x3\n",
                             "0x0\nRPRT 0\nget_freq: VFOA;Frequency: 7;RPRT 0\n"}
        << QList<QByteArray>{"1 dump_state answered=1 rprt=0 [Model: 2014]",
                             "2 get_freq answered=1 rprt=0 [Frequency: 7]"}
        << 0;
    // A get_level field is the bare value, and a mW2power refused with -10 is still answered, with
    // no fields.
    QTest::newRow("RF power level and its conversions")
        << QList<QByteArray>{"l", "2", "4"}
        << QList<QByteArray>{"get_level: RFPOWER;0.400000;RPRT 0\npower2mW: currVFO 0.4 14074000 USB;Power mW: "
                             "40000;RPRT 0\nmW2power: 40000 14074000 USB;RPRT -10\n"}
        << QList<QByteArray>{"1 get_level answered=1 rprt=0 [0.400000]",
                             "2 power2mW answered=1 rprt=0 [Power mW: 40000]", "3 mW2power answered=1 rprt=-10"}
        << 0;
    // An empty Reply part still counts as a reply, shown as "reply=" with nothing after it, unlike
    // the "rig did not answer" row.
    QTest::newRow("raw write answered by nothing")
        << QList<QByteArray>{"W0FT1;", "f"}
        << QList<QByteArray>{"send_cmd_rx: currVFO \\0x46\\0x54\\0x31\\0x3B 0;Reply: \nRPRT 0\n",
                             "get_freq: VFOA;Frequency: 7;RPRT 0\n"}
        << QList<QByteArray>{"1 send_cmd_rx answered=1 rprt=0 reply=", "2 get_freq answered=1 rprt=0 [Frequency: 7]"}
        << 0;
    // Another client of the same rigctld can switch its shared separator to a line break.
    QTest::newRow("fields on lines of their own")
        << QList<QByteArray>{"f", "s", "l"}
        << QList<QByteArray>{"get_freq: VFOA\nFrequency: 7074000\nRPRT 0\nget_split_vfo: currVFO\nSplit: 1\nTX ",
                             "VFO: VFOB\nRPRT 0\nget_level: RFPOWER\n0.400000\nRPRT 0\n"}
        << QList<QByteArray>{"1 get_freq answered=1 rprt=0 [Frequency: 7074000]",
                             "2 get_split_vfo answered=1 rprt=0 [Split: 1|TX VFO: VFOB]",
                             "3 get_level answered=1 rprt=0 [0.400000]"}
        << 0;
    // One reply may mix ';' and line breaks between its fields and still be read.
    QTest::newRow("separators mixed within one reply")
        << QList<QByteArray>{"s", "v"}
        << QList<
               QByteArray>{"get_split_vfo: currVFO;Split: 0\nTX VFO: VFOA;RPRT 0\nget_vfo: currVFO\nVFO: VFOB;RPRT 0\n"}
        << QList<QByteArray>{"1 get_split_vfo answered=1 rprt=0 [Split: 0|TX VFO: VFOA]",
                             "2 get_vfo answered=1 rprt=0 [VFO: VFOB]"}
        << 0;
    // A get_freq reply with no RPRT line is followed by the get_vfo reply; get_freq finishes
    // unanswered and one line counts as garbage.
    QTest::newRow("an unfinished reply followed by a later one")
        << QList<QByteArray>{"f", "v"}
        << QList<QByteArray>{"get_freq: VFOA\nFrequency: 7\nget_vfo: currVFO;VFO: VFOA;RPRT 0\n"}
        << QList<QByteArray>{"1 get_freq answered=0 rprt=0", "2 get_vfo answered=1 rprt=0 [VFO: VFOA]"} << 1;
    // The echo of a raw request may end its own line, with the Reply part on the next.
    QTest::newRow("custom reply, echo on a line of its own")
        << QList<QByteArray>{"W;EX048;", "f"}
        << QList<QByteArray>{"send_cmd_rx: currVFO \\0x45\\0x58\\0x30\\0x34\\0x38\\0x3B ;\nReply: EX048050;\nRPRT 0\n",
                             "get_freq: VFOA\nFrequency: 1\nRPRT 0\n"}
        << QList<QByteArray>{"1 send_cmd_rx answered=1 rprt=0 reply=" + QByteArray("EX048050;").toHex(),
                             "2 get_freq answered=1 rprt=0 [Frequency: 1]"}
        << 0;
    // The dummy rig's echo alone on a line is followed by the next request's reply on lines of its
    // own.
    QTest::newRow("dummy rig, echo on a line of its own")
        << QList<QByteArray>{"W;FA;", "f"}
        << QList<
               QByteArray>{"send_cmd_rx: currVFO \\0x46\\0x41\\0x3B ;\nget_freq: VFOA\nFrequency: 145000000\nRPRT 0\n"}
        << QList<QByteArray>{"1 send_cmd_rx answered=1 rprt=0", "2 get_freq answered=1 rprt=0 [Frequency: 145000000]"}
        << 0;
    // The version after the echo may also come on a line of its own; the model is still taken from
    // the next line.
    QTest::newRow("dump_state with the version on a line of its own")
        << QList<QByteArray>{"dump"}
        << QList<QByteArray>{"dump_state: currVFO\n1\n2014\n0\n300000.000000 60000000.000000 0x3f -1 -1 0x3 0x3\nRPRT "
                             "0\n"}
        << QList<QByteArray>{"1 dump_state answered=1 rprt=0 [Model: 2014]"} << 0;
    // A Reply part broken by a line break finishes the raw request unanswered and leaves two
    // garbage lines, while the get_freq after it still parses.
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
    // Ids start at 1 to match the numbers the expected lines begin with.
    quint64 id = 1;
    for (const QByteArray& shorthand : commands)
        parser.expect(id++, commandFor(shorthand));
    QList<QByteArray> got;
    for (const QByteArray& chunk : chunks) {
        // feed returns the replies the chunk finished; a chunk that ends mid-reply returns fewer
        // or none.
        for (const RigctldReply& reply : parser.feed(chunk))
            got.append(describe(reply));
    }
    QCOMPARE(got, expected);
    QCOMPARE(parser.garbageLines(), garbage);
    // Every registered request must be finished, answered or not, once all chunks are fed.
    QCOMPARE(parser.pendingCount(), 0);
}

void tst_RigctldProtocol::parserTakesEveryByteSplit()
{
    // The stream mixes a bare chk_vfo digit, a one-line named reply, a raw reply with its RPRT on
    // the next line, and another named reply.
    const QByteArray stream =
        "1\nget_freq: VFOA;Frequency: 14074000;RPRT 0\n"
        "send_cmd_rx: currVFO \\0x41\\0x3B ;;Reply: A;\nRPRT 0\nget_vfo: currVFO;VFO: VFOB;RPRT 0\n";
    RigctldReplyParser parser;
    parser.expect(1, commandFor("chk"));
    parser.expect(2, commandFor("f"));
    parser.expect(3, commandFor("W;A;"));
    parser.expect(4, commandFor("v"));
    QList<QByteArray> got;
    // One byte per feed puts a chunk boundary at every position, inside escapes, names and "RPRT"
    // alike, so no reply may depend on how reads are split.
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
    // 100 chunks of 1024 bytes with no newline give no reply; a positive garbage count shows the
    // overlong line was dropped rather than kept whole.
    for (int i = 0; i < 100; ++i)
        QVERIFY(parser.feed(QByteArray(1024, 'x')).isEmpty());
    QVERIFY(parser.garbageLines() > 0);
    // After the newline the parser is back in step and the waiting get_freq gets its reply.
    const QList<RigctldReply> replies = parser.feed("\nget_freq: VFOA;Frequency: 5;RPRT 0\n");
    QCOMPARE(replies.size(), 1);
    QVERIFY(replies.first().ok());
}

void tst_RigctldProtocol::vfoState_data()
{
    QTest::addColumn<int>("vfo");
    QTest::addColumn<bool>("split");
    QTest::addColumn<int>("state");
    // Each VFO and split pair maps to one bit: A alone 128, A split 256, B split 512, B alone
    // 1024; an unknown VFO gives 1.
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
    // The VFO travels through the rows as int and is cast back to Vfo here.
    QCOMPARE(RigStateMapping::vfoState(Vfo(vfo), split), state);
}

void tst_RigctldProtocol::vfoNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("vfo");
    QTest::newRow("VFOA") << QByteArray("VFOA") << int(Vfo::A);
    QTest::newRow("VFOB") << QByteArray("VFOB") << int(Vfo::B);
    // Main and Sub, the names the row gives for the dummy rig, map to A and B.
    QTest::newRow("dummy's Main") << QByteArray("Main") << int(Vfo::A);
    QTest::newRow("dummy's Sub") << QByteArray("Sub") << int(Vfo::B);
    // A memory name and an empty name give Vfo::Unknown.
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
    QTest::addColumn<int>("family"); // the RigParam mode bit the value carries, or 0
    QTest::addColumn<bool>("bitAlone");
    // Rows with bitAlone true read exactly as their family bit; the others carry the family bit
    // plus more, so each name keeps a value of its own.
    QTest::newRow("USB") << QByteArray("USB") << RigParam::ModeUsb << true;
    QTest::newRow("LSB") << QByteArray("LSB") << RigParam::ModeLsb << true;
    QTest::newRow("CW") << QByteArray("CW") << RigParam::ModeCwUpper << true;
    QTest::newRow("CWR") << QByteArray("CWR") << RigParam::ModeCwLower << true;
    QTest::newRow("PKTUSB") << QByteArray("PKTUSB") << RigParam::ModeDataUpper << true;
    QTest::newRow("PKTLSB") << QByteArray("PKTLSB") << RigParam::ModeDataLower << true;
    QTest::newRow("AM") << QByteArray("AM") << RigParam::ModeAm << true;
    QTest::newRow("FM") << QByteArray("FM") << RigParam::ModeFm << true;
    QTest::newRow("RTTYR") << QByteArray("RTTYR") << RigParam::ModeDataUpper << false;
    QTest::newRow("RTTY") << QByteArray("RTTY") << RigParam::ModeDataLower << false;
    QTest::newRow("PKTFM") << QByteArray("PKTFM") << RigParam::ModeFm << false;
    QTest::newRow("WFM") << QByteArray("WFM") << RigParam::ModeFm << false;
    QTest::newRow("SAM") << QByteArray("SAM") << RigParam::ModeAm << false;
    QTest::newRow("ECSSUSB") << QByteArray("ECSSUSB") << RigParam::ModeUsb << false;
    // D-STAR and IQ belong to no family, so the family bit is 0, yet their values are not 0.
    QTest::newRow("D-STAR") << QByteArray("D-STAR") << 0 << false;
    QTest::newRow("IQ") << QByteArray("IQ") << 0 << false;
    // Hamlib 4.5 prints the data modes of FM and AM so.
    QTest::newRow("FM-D") << QByteArray("FM-D") << RigParam::ModeFm << false;
    QTest::newRow("AM-D") << QByteArray("AM-D") << RigParam::ModeAm << false;
    QTest::newRow("PKTFMN") << QByteArray("PKTFMN") << RigParam::ModeFm << false;
    QTest::newRow("PKTAM") << QByteArray("PKTAM") << RigParam::ModeAm << false;
    QTest::newRow("USB-D1") << QByteArray("USB-D1") << RigParam::ModeDataUpper << false;
    QTest::newRow("LSB-D3") << QByteArray("LSB-D3") << RigParam::ModeDataLower << false;
}

// Every mode reads as a value of its own and is written back as exactly that mode.
void tst_RigctldProtocol::modes()
{
    QFETCH(QByteArray, name);
    QFETCH(int, family);
    QFETCH(bool, bitAlone);
    // A known name never reads as 0, since 0 stands for an unknown mode below.
    const std::int32_t value = RigStateMapping::rigModeFromName(name);
    QVERIFY(value != 0);
    // modeName must give back the exact name, so RTTYR and PKTUSB stay apart though they share a
    // family.
    QCOMPARE(RigStateMapping::modeName(value), name);
    // Masking with RigParam::Mode keeps only the family bit.
    QCOMPARE(value & RigParam::Mode, family);
    QCOMPARE(value == family, bitAlone);
    // An unknown name gives 0, 0 gives no name, and a value with two family bits set gives no
    // name.
    QCOMPARE(RigStateMapping::rigModeFromName("WFM2"), 0);
    QCOMPARE(RigStateMapping::modeName(0), QByteArray());
    QCOMPARE(RigStateMapping::modeName(RigParam::ModeUsb | RigParam::ModeLsb), QByteArray());
}

void tst_RigctldProtocol::changedParams_data()
{
    QTest::addColumn<RigSnapshot>("before");
    QTest::addColumn<RigSnapshot>("after");
    QTest::addColumn<int>("params");
    // The fields in order: frequency A, frequency B, VFO state, split state, mode.
    const RigSnapshot start{14074000, 14076000, RigState::VfoAA, RigState::SplitOff, RigParam::ModeUsb};
    RigSnapshot freqA = start;
    freqA.freqAHz = 7074000;
    RigSnapshot split = start;
    split.vfoState = RigState::VfoAB;
    split.splitState = RigState::SplitOn;
    RigSnapshot mode = start;
    mode.rigMode = RigParam::ModeCwUpper;
    // Unchanged snapshots raise nothing; a changed frequency raises FreqA or FreqB, and a changed
    // state or mode raises its new value.
    QTest::newRow("nothing") << start << start << 0;
    QTest::newRow("frequency A") << start << freqA << RigParam::FreqA;
    // Turning split on changes two fields, so the result is the new VFO state ORed with the new
    // split state.
    QTest::newRow("split on") << start << split << (RigState::VfoAB | RigState::SplitOn);
    QTest::newRow("mode") << start << mode << RigParam::ModeCwUpper;
    // Against a default snapshot every field differs, so the first poll raises all five.
    QTest::newRow("first poll") << RigSnapshot{} << start
                                << (RigParam::FreqA | RigParam::FreqB | RigState::VfoAA | RigState::SplitOff
                                    | RigParam::ModeUsb);
    // A VFO state of 1, the unknown VFO, raises RigParam::VfoState rather than the value 1.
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
    // The file lies in a subfolder that does not exist yet, so save must create it.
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
    // Every field set above must come back equal after saving and loading.
    QCOMPARE(RigServerConfig::load(path), config);
}

void tst_RigctldProtocol::configDefaults()
{
    QTemporaryDir dir;
    // The problem is preset so the test sees load clear it when the file is missing.
    QString problem = QStringLiteral("unset");
    // A missing file is no problem: load gives the defaults and an empty problem.
    QCOMPARE(RigServerConfig::load(dir.filePath(QStringLiteral("missing.ini")), &problem), RigServerConfig());
    QCOMPARE(problem, QString());
    const RigServerConfig defaults;
    // The default model with the default device is simulated by ts2000.
    QCOMPARE(RigModels::simulatedRig(defaults.rigModel, defaults.device), QStringLiteral("ts2000"));

    const QString path = dir.filePath(QStringLiteral("odd.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[rigctld]\nport=1\nhost=\n[poll]\nintervalMs=10000\n[rig]\nmodel= 1 \n");
    file.close();
    const RigServerConfig config = RigServerConfig::load(path, &problem);
    QCOMPARE(problem, QString());
    QCOMPARE(config.port, 1);
    QCOMPARE(config.host, QStringLiteral("127.0.0.1"));
    QCOMPARE(config.pollIntervalMs, RigServerConfig::MaxPollIntervalMs);
    QCOMPARE(config.rigModel, 1);
}

void tst_RigctldProtocol::configRefusesValuesOutOfRange_data()
{
    QTest::addColumn<QByteArray>("fileText");
    QTest::addColumn<QString>("refused");
    // The texts name the accepted ranges the problem message must quote.
    const QString port = QStringLiteral("(a whole number from 1 to 65535)");
    const QString model = QStringLiteral("(a whole number from 1 to 999999)");
    QTest::newRow("port 0") << QByteArray("[rigctld]\nport=0\n") << "[rigctld] port=0 " + port;
    QTest::newRow("port -1") << QByteArray("[rigctld]\nport=-1\n") << "[rigctld] port=-1 " + port;
    QTest::newRow("port 65536") << QByteArray("[rigctld]\nport=65536\n") << "[rigctld] port=65536 " + port;
    // "4532,4533" is refused as a port instead of taking either number.
    QTest::newRow("port a list") << QByteArray("[rigctld]\nport=4532,4533\n") << "[rigctld] port=4532,4533 " + port;
    QTest::newRow("model 0") << QByteArray("[rig]\nmodel=0\n") << "[rig] model=0 " + model;
    QTest::newRow("model -1") << QByteArray("[rig]\nmodel=-1\n") << "[rig] model=-1 " + model;
    // 2147483648 is one past the largest int, refused rather than wrapped.
    QTest::newRow("model 2147483648") << QByteArray("[rig]\nmodel=2147483648\n") << "[rig] model=2147483648 " + model;
    QTest::newRow("model a word") << QByteArray("[rig]\nmodel=abc\n") << "[rig] model=abc " + model;
    // An empty model is refused, while an empty host falls back to the default.
    QTest::newRow("model empty") << QByteArray("[rig]\nmodel=\n") << "[rig] model= " + model;
    QTest::newRow("poll 1 ms") << QByteArray("[poll]\nintervalMs=1\n")
                               << QStringLiteral("[poll] intervalMs=1 (a whole number from 50 to 10000)");
    QTest::newRow("speed -9600") << QByteArray("[rig]\nspeed=-9600\n")
                                 << QStringLiteral("[rig] speed=-9600 (a whole number from 0 to 10000000)");
    QTest::newRow("power a word") << QByteArray("[rig]\npower=icom\n")
                                  << QStringLiteral("[rig] power=icom (cat or hamlib)");
    QTest::newRow("full power 0") << QByteArray("[rig]\nfullPowerW=0\n")
                                  << QStringLiteral("[rig] fullPowerW=0 (a whole number from 1 to 100000)");
    QTest::newRow("start maybe") << QByteArray("[rigctld]\nstart=maybe\n")
                                 << QStringLiteral("[rigctld] start=maybe (true or false or 1 or 0)");
    // Several refusals are joined with "; " in the order their keys appear in the file.
    QTest::newRow("two at once, in file order")
        << QByteArray("[rig]\nmodel=0\n[rigctld]\nport=0\n") << "[rig] model=0 " + model + "; [rigctld] port=0 " + port;
}

// Never clamped to another port or to Hamlib's dummy rig: refused, with the key and the value,
// and nothing of the file is used.
void tst_RigctldProtocol::configRefusesValuesOutOfRange()
{
    QFETCH(QByteArray, fileText);
    QFETCH(QString, refused);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rigserver.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A valid device line comes first, so the refusal comes from the row's text alone.
    file.write("[rig]\ndevice=/dev/ttyUSB0\n" + fileText);
    file.close();
    QString problem;
    // One refused value makes load return the defaults for every key, the valid device line
    // included.
    QCOMPARE(RigServerConfig::load(path, &problem), RigServerConfig());
    QCOMPARE(problem, QStringLiteral("The rig server settings in %1 are refused: %2. The rig stays offline until that "
                                     "is corrected.")
                          .arg(path, refused));
}

void tst_RigctldProtocol::configFileThatIsNoFile_data()
{
    QTest::addColumn<QString>("kind"); // what is made at the settings file's path
    QTest::addColumn<QString>("what"); // how the problem names it
    QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("is a folder, not a regular file");
    QTest::newRow("named pipe") << QStringLiteral("fifo") << QStringLiteral("is a named pipe, not a regular file");
    QTest::newRow("link to /dev/zero") << QStringLiteral("zero") << QStringLiteral("is a device, not a regular file");
    QTest::newRow("2 MiB") << QStringLiteral("large") << QStringLiteral("is larger than 1024 KiB");
    QTest::newRow("unreadable") << QStringLiteral("unreadable") << QStringLiteral("cannot be read: Permission denied");
}

// Neither held in open() (a named pipe with no writer) nor read until memory runs out
// (/dev/zero); refused, said, and left as it is.
void tst_RigctldProtocol::configFileThatIsNoFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, what);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rigserver.ini"));
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == QLatin1String("fifo")) {
        // A named pipe with no writer, which a plain open for reading would wait on.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("zero")) {
        // A link to /dev/zero, a device that never ends when read.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[rig]\nmodel=1\n");
        if (kind == QLatin1String("large"))
            file.write(QByteArray(2 * 1024 * 1024, '#'));
        file.close();
        if (kind == QLatin1String("unreadable")) {
            // Root reads the file whatever its permission bits, so that row cannot be checked as
            // root.
            if (::geteuid() == 0)
                QSKIP("file permissions do not stop root from reading");
            // Owner write only: the file exists but cannot be read.
            QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
        }
    }
    QString problem;
    QCOMPARE(RigServerConfig::load(path, &problem), RigServerConfig());
    // These cases give "are not read" with the reason, unlike the "are refused" message for values
    // out of range.
    QCOMPARE(problem, QStringLiteral("The rig server settings are not read: %1 %2. The rig stays offline until that is "
                                     "corrected.")
                          .arg(path, what));
    // Saving does not replace it either.
    QVERIFY(!RigServerConfig().save(path));
    // Each kind must still be what it was: a folder, the link to /dev/zero, a pipe, or a file that
    // was not emptied.
    const QFileInfo after(path);
    if (kind == QLatin1String("folder"))
        QVERIFY(after.isDir());
    else if (kind == QLatin1String("zero"))
        QCOMPARE(after.symLinkTarget(), QStringLiteral("/dev/zero"));
    else if (kind == QLatin1String("fifo"))
        QVERIFY(!after.isFile() && after.exists());
    else
        QVERIFY(after.size() > 0);
}

void tst_RigctldProtocol::configThroughALinkIsRead()
{
    QTemporaryDir dir;
    // The target lies in a subfolder that save has to create; the settings path itself is a link
    // to it.
    const QString target = dir.filePath(QStringLiteral("kept/rigserver.ini"));
    RigServerConfig config;
    config.port = 4600;
    QVERIFY(config.save(target));
    const QString link = dir.filePath(QStringLiteral("rigserver.ini"));
    QVERIFY(QFile::link(target, link));
    QString problem;
    QCOMPARE(RigServerConfig::load(link, &problem).port, 4600);
    QCOMPARE(problem, QString());
}

void tst_RigctldProtocol::configPowerCommands_data()
{
    QTest::addColumn<QByteArray>("rigSection");
    QTest::addColumn<bool>("hamlib");
    QTest::addColumn<int>("fullPowerW");

    // With no power key the power is set by CAT command, with a 100 W full power.
    QTest::newRow("nothing said: as written, 100 W") << QByteArray() << false << 100;
    QTest::newRow("hamlib") << QByteArray("power=hamlib\nfullPowerW=50\n") << true << 50;
    // The word is read in any case and with blanks around it.
    QTest::newRow("any case, blanks around") << QByteArray("power= Hamlib \n") << true << 100;
    QTest::newRow("cat") << QByteArray("power=cat\n") << false << 100;
    // 100000 W is the largest full power accepted, the top of the range named in the refusal
    // message.
    QTest::newRow("full power at its highest")
        << QByteArray("fullPowerW=100000\n") << false << RigServerConfig::MaxFullPowerW;
}

void tst_RigctldProtocol::configPowerCommands()
{
    QFETCH(QByteArray, rigSection);
    QFETCH(bool, hamlib);
    QFETCH(int, fullPowerW);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rigserver.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[rig]\nmodel=1\n" + rigSection);
    file.close();
    RigServerConfig config = RigServerConfig::load(path);
    QCOMPARE(config.power == RigServerConfig::PowerCommands::Hamlib, hamlib);
    QCOMPARE(config.fullPowerW, fullPowerW);

    // Written back as the two words an operator can read and type.
    QVERIFY(config.save(path));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // On failure the written file is printed.
    QVERIFY2(written.contains(hamlib ? "power=hamlib" : "power=cat"), written.constData());
    // Loading what was written gives the same settings back.
    QCOMPARE(RigServerConfig::load(path), config);
}

void tst_RigctldProtocol::rfPowerCommand_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("replyLength");
    QTest::addColumn<QByteArray>("replyEnd");
    QTest::addColumn<QByteArray>("header"); // empty: the command raises
    QTest::addColumn<int>("watts");         // -1: a query

    // The panel's default settings: header "EX048", end ";", reply length 9.
    QTest::newRow("query") << QByteArray("EX048;") << 9 << QByteArray(";") << QByteArray("EX048") << -1;
    QTest::newRow("set 40 W") << QByteArray("EX048040;") << 9 << QByteArray(";") << QByteArray("EX048") << 40;
    QTest::newRow("set 5 W") << QByteArray("EX048005;") << 9 << QByteArray(";") << QByteArray("EX048") << 5;
    QTest::newRow("set 0 W") << QByteArray("EX048000;") << 9 << QByteArray(";") << QByteArray("EX048") << 0;
    // A four-digit value is read though the reply length leaves room for three.
    QTest::newRow("set 1500 W") << QByteArray("EX0481500;") << 9 << QByteArray(";") << QByteArray("EX048") << 1500;
    // Watts without zero padding are read too.
    QTest::newRow("set unpadded") << QByteArray("EX0487;") << 9 << QByteArray(";") << QByteArray("EX048") << 7;
    // The reply length says where a header that ends in digits ends.
    QTest::newRow("header PC") << QByteArray("PC;") << 6 << QByteArray(";") << QByteArray("PC") << -1;
    QTest::newRow("header PC, set") << QByteArray("PC100;") << 6 << QByteArray(";") << QByteArray("PC") << 100;
    // 8 - 3 - 1 = 4 gives "X1Y2", so digits inside a header are no watts.
    QTest::newRow("header with digits inside")
        << QByteArray("X1Y2;") << 8 << QByteArray(";") << QByteArray("X1Y2") << -1;
    // A two-byte end takes two: 10 - 3 - 2 = 5.
    QTest::newRow("two-byte end") << QByteArray("EX048\r\n") << 10 << QByteArray("\r\n") << QByteArray("EX048") << -1;
    // With no end, 8 - 3 - 0 = 5 leaves "060", read as 60 W.
    QTest::newRow("no end") << QByteArray("EX048060") << 8 << QByteArray() << QByteArray("EX048") << 60;
    // A reply length that does not fit the header: refused at the query already, so a set is
    // never taken for a query with a longer header ("PC040;" with reply length 9).
    QTest::newRow("header PC, reply length 9") << QByteArray("PC;") << 9 << QByteArray(";") << QByteArray() << 0;
    // With no reply length the header length cannot be worked out, so the command is refused.
    QTest::newRow("header PC, no reply length") << QByteArray("PC;") << 0 << QByteArray(";") << QByteArray() << 0;

    QTest::newRow("header ending in digits, no reply length")
        << QByteArray("EX048;") << 0 << QByteArray(";") << QByteArray() << 0;
    QTest::newRow("set, no reply length") << QByteArray("PC040;") << 0 << QByteArray(";") << QByteArray() << 0;
    // A blank between header and watts is refused rather than skipped.
    QTest::newRow("blank before the watts") << QByteArray("EX048 40;") << 9 << QByteArray(";") << QByteArray() << 0;
    // A command that does not end in the configured end is refused.
    QTest::newRow("other end") << QByteArray("EX048;") << 9 << QByteArray("\r") << QByteArray() << 0;
    QTest::newRow("end alone") << QByteArray(";") << 9 << QByteArray(";") << QByteArray() << 0;
    QTest::newRow("digits alone") << QByteArray("050;") << 9 << QByteArray(";") << QByteArray() << 0;
    // 1000001 is one more than the most watts, which the row "the most watts" puts at 1000000.
    QTest::newRow("more watts than there can be")
        << QByteArray("EX0481000001;") << 9 << QByteArray(";") << QByteArray() << 0;
    // Thirty nines pass 64 bits and are refused rather than wrapped.
    QTest::newRow("watts past 64 bits") << QByteArray("EX048" + QByteArray(30, '9') + ";") << 9 << QByteArray(";")
                                        << QByteArray() << 0;
    QTest::newRow("the most watts") << QByteArray("EX0481000000;") << 9 << QByteArray(";") << QByteArray("EX048")
                                    << RfPowerCommand::MaxWatts;
    // Twenty leading zeros are not taken into the header, since its length comes from the reply
    // length, and the watts read 40.
    QTest::newRow("leading zeros are no watts")
        << QByteArray("EX048" + QByteArray(20, '0') + "40;") << 9 << QByteArray(";") << QByteArray("EX048") << 40;
}

void tst_RigctldProtocol::rfPowerCommand()
{
    QFETCH(QByteArray, command);
    QFETCH(int, replyLength);
    QFETCH(QByteArray, replyEnd);
    QFETCH(QByteArray, header);
    QFETCH(int, watts);
    if (header.isEmpty()) {
        // Every refused command raises RigError rather than returning a value.
        QVERIFY_THROWS_EXCEPTION(RigError, RfPowerCommand::read(command, replyLength, replyEnd));
        return;
    }
    const RfPowerCommand read = RfPowerCommand::read(command, replyLength, replyEnd);
    QCOMPARE(read.header, header);
    QCOMPARE(read.replyEnd, replyEnd);
    // A query has no watts, shown as -1.
    QCOMPARE(read.watts.value_or(-1), watts);
    QCOMPARE(read.isQuery(), watts == -1);
}

void tst_RigctldProtocol::rfPowerReply_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<int>("replyLength");
    QTest::addColumn<int>("watts");
    QTest::addColumn<QByteArray>("reply");

    // The panel's default reply length holds the answer exactly.
    QTest::newRow("50 W") << QByteArray("EX048;") << 9 << 50 << QByteArray("EX048050;");
    QTest::newRow("5 W") << QByteArray("EX048;") << 9 << 5 << QByteArray("EX048005;");
    QTest::newRow("0 W") << QByteArray("EX048;") << 9 << 0 << QByteArray("EX048000;");
    QTest::newRow("100 W") << QByteArray("EX048;") << 9 << 100 << QByteArray("EX048100;");
    // More than three digits are written in full, making the reply longer than the reply length.
    QTest::newRow("1500 W: more digits") << QByteArray("EX048;") << 9 << 1500 << QByteArray("EX0481500;");
    QTest::newRow("header PC") << QByteArray("PC;") << 6 << 73 << QByteArray("PC073;");
}

void tst_RigctldProtocol::rfPowerReply()
{
    QFETCH(QByteArray, query);
    QFETCH(int, replyLength);
    QFETCH(int, watts);
    QFETCH(QByteArray, reply);
    // The reply is built from the command read as a query with ';' as its end.
    QCOMPARE(RfPowerCommand::read(query, replyLength, ";").reply(watts), reply);
}

void tst_RigctldProtocol::ft991Modes_data()
{
    QTest::addColumn<char>("character");
    QTest::addColumn<QByteArray>("name"); // as read; written back as the same character
    QTest::newRow("USB") << '2' << QByteArray("USB");
    QTest::newRow("DATA-USB") << 'C' << QByteArray("PKTUSB");
    QTest::newRow("DATA-LSB") << '8' << QByteArray("PKTLSB");
    // DATA-FM reads as FM-D, a name the mode mapping knows.
    QTest::newRow("DATA-FM") << 'A' << QByteArray("FM-D");
    QTest::newRow("RTTY-USB") << '9' << QByteArray("RTTYR");
    // C4FM keeps its own name, which the mode mapping also knows.
    QTest::newRow("C4FM") << 'E' << QByteArray("C4FM");
}

void tst_RigctldProtocol::ft991Modes()
{
    QFETCH(char, character);
    QFETCH(QByteArray, name);
    QCOMPARE(Ft991CatDriver::modeName(character), name);
    QCOMPARE(Ft991CatDriver::modeCharacter(name), character);
    QVERIFY(RigStateMapping::rigModeFromName(name) != 0);
    QCOMPARE(Ft991CatDriver::modeCharacter("PKTFM"), 'A'); // the older name of DATA-FM
    // A name the rig has no character for gives 0, and an unknown character gives no name.
    QCOMPARE(Ft991CatDriver::modeCharacter("SAM"), char(0));
    QCOMPARE(Ft991CatDriver::modeName('Z'), QByteArray());
}

void tst_RigctldProtocol::queryIsNeverTakenForASet_data()
{
    QTest::addColumn<QByteArray>("before"); // a query read first (with the same reply length), or none
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("replyLength");
    QTest::addColumn<int>("watts"); // -1: a query, -2: refused

    // The panel sends its query every 2 s and a set only once a query was answered.
    QTest::newRow("query") << QByteArray() << QByteArray("EX048;") << 9 << -1;
    // The reader keeps what it learned from the query, so a set under the same header is read.
    QTest::newRow("set after the query") << QByteArray("EX048;") << QByteArray("EX048050;") << 9 << 50;
    QTest::newRow("header PC, set after the query") << QByteArray("PC;") << QByteArray("PC100;") << 6 << 100;
    // A reply length too short for the header "EX048": the query reads as a set ("EX", 48 W;
    // "EX0", 48 W; "EX04", 8 W), at first and every 2 s after.
    QTest::newRow("query, reply length 6") << QByteArray() << QByteArray("EX048;") << 6 << -2;
    QTest::newRow("query, reply length 7") << QByteArray() << QByteArray("EX048;") << 7 << -2;
    QTest::newRow("query, reply length 8") << QByteArray() << QByteArray("EX048;") << 8 << -2;
    QTest::newRow("query again, reply length 6") << QByteArray("EX048;") << QByteArray("EX048;") << 6 << -2;
    QTest::newRow("query again, reply length 8") << QByteArray("EX048;") << QByteArray("EX048;") << 8 << -2;
    // A set under a header no query has had cannot be told from such a query.
    QTest::newRow("set before any query") << QByteArray() << QByteArray("EX048050;") << 9 << -2;
    QTest::newRow("set under another header") << QByteArray("PC;") << QByteArray("EX048050;") << 9 << -2;
}

void tst_RigctldProtocol::queryIsNeverTakenForASet()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, command);
    QFETCH(int, replyLength);
    QFETCH(int, watts);
    // One reader is used for both reads, so the earlier query can change how the command is read.
    RfPowerCommandReader reader;
    if (!before.isEmpty()) {
        // Whether the earlier query was refused does not matter here, only what it leaves in the
        // reader.
        try {
            reader.read(before, replyLength, ";");
        } catch (const RigError&) {
        }
    }
    if (watts == -2) {
        QString message;
        try {
            reader.read(command, replyLength, ";");
        } catch (const RigError& error) {
            message = QString::fromUtf8(error.what());
        }
        // The message must name the command as read; on failure the message itself is printed.
        QVERIFY2(message.startsWith(
                     QStringLiteral("The power command \"%1\" cannot be read").arg(QString::fromLatin1(command))),
                 qPrintable(message));
        return;
    }
    const RfPowerCommand read = reader.read(command, replyLength, ";");
    QCOMPARE(read.watts.value_or(-1), watts);
}

void tst_RigctldProtocol::rigPowerCaps_data()
{
    QTest::addColumn<QByteArray>("dump");
    QTest::addColumn<bool>("known");
    QTest::addColumn<bool>("works");
    QTest::addColumn<bool>("converts");

    // Excerpts of "rigctl -m N --dump-caps" from Hamlib 4.5.
    const QByteArray head = "Caps dump for model: 2014\nModel name:\tTS-2000\nMfg name:\tKenwood\n";
    const QByteArray levels = "Get level: ATT(12..12/0) RFPOWER(0.05..1/0.01) MICGAIN(0..1/0.01) \n"
                              "Set level: ATT(12..12/0) RFPOWER(0.05..1/0.01) MICGAIN(0..1/0.01) \n";
    // RFPOWER in both the get and set levels means Hamlib can read and set the power; "Can get
    // power2mW: N" means no conversion to watts.
    QTest::newRow("TS-2000: reads and sets, no conversion of its own")
        << head + levels + "Can get power2mW:\tN\nCan get mW2power:\tN\n"
        << true << true << false;
    QTest::newRow("IC-7300: reads, sets and converts") << head + levels + "Can get power2mW:\tY\nCan get mW2power:\tY\n"
                                                       << true << true << true;
    // RFPOWER listed only under Get level, with Set level empty, does not count as working.
    QTest::newRow("FT-857: reads only")
        << head + "Get level: RFPOWER(0..0/0) SWR(0..0/0) \nSet level: \nCan get power2mW:\tN\n"
        << true << false << false;
    // RFPOWER_METER and RFPOWER_METER_WATTS must not be taken for RFPOWER by their prefix.
    QTest::newRow("a meter is no power level")
        << head + "Get level: RFPOWER_METER(0..0/0) \nSet level: RFPOWER_METER_WATTS(0..0/0) \n"
        << true << false << false;
    QTest::newRow("FT-847: no levels at all") << head + "Get level: \nSet level: \n" << true << false << false;
    // Text with no caps dump leaves the model unknown and nothing working.
    QTest::newRow("no dump: rigctl's complaint")
        << QByteArray("Unknown rig num 99999, or initialization error.\nPlease check with --list option.\n") << false
        << false << false;
    QTest::newRow("nothing") << QByteArray() << false << false << false;
}

void tst_RigctldProtocol::rigPowerCaps()
{
    QFETCH(QByteArray, dump);
    QFETCH(bool, known);
    QFETCH(bool, works);
    QFETCH(bool, converts);
    const RigPowerCaps caps = RigPowerCaps::fromDumpCaps(dump);
    QCOMPARE(caps.known, known);
    // Across the rows, the power counts as working only where RFPOWER is listed under both Get
    // level and Set level.
    QCOMPARE(caps.hamlibPowerWorks(), works);
    QCOMPARE(caps.convertsToWatts, converts);
}

void tst_RigctldProtocol::rigctldArguments()
{
    RigServerConfig config;
    config.port = 4999;
    QCOMPARE(config.rigctldArguments(QStringLiteral("/dev/pts/7")),
             (QStringList{"-m", "2014", "-r", "/dev/pts/7", "-T", "127.0.0.1", "-t", "4999", "-C", "cache_timeout=250",
                          "-vv", "-C", "timeout=1200,retry=1"}));
    config.rigModel = 1;
    config.speed = 9600;
    config.pollIntervalMs = 10000;
    // With no device there is no "-r", the speed goes as "-s", and the 10000 ms poll caps the
    // cache timeout at 500.
    QCOMPARE(config.rigctldArguments(QString()),
             (QStringList{"-m", "1", "-s", "9600", "-T", "127.0.0.1", "-t", "4999", "-C", "cache_timeout=500", "-vv",
                          "-C", "timeout=1200,retry=1"}));
    config.host = QStringLiteral("127.0.0.2");
    // Arguments 4 and 5 come after "-m 1 -s 9600" and carry the listening host.
    QCOMPARE(config.rigctldArguments(QString()).mid(4, 2), (QStringList{"-T", "127.0.0.2"}));
    QVERIFY(RigServerConfig().hostIsLocal());
    // A host name other than a loopback one is not local.
    config.host = QStringLiteral("radio.example");
    QVERIFY(!config.hostIsLocal());
}

void tst_RigctldProtocol::rigctldCacheTimeout_data()
{
    QTest::addColumn<int>("pollIntervalMs");
    QTest::addColumn<int>("cacheTimeoutMs");
    // Half the poll interval, rounded down and capped at 500 ms: 50 gives 25, 333 gives 166, 1000
    // and 10000 give 500.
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
    // The column header and the trailing empty line are skipped; each row gives the number, maker
    // and model, and the version, status and macro are ignored.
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
    // The label reads maker, model, then the number in parentheses.
    QCOMPARE(models.at(1).label(), QStringLiteral("Kenwood TS-2000 (2014)"));
}

void tst_RigctldProtocol::loopbackAddress_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("local");
    QTest::addColumn<QString>("address");
    QTest::newRow("default") << QStringLiteral("127.0.0.1") << true << QStringLiteral("127.0.0.1");
    QTest::newRow("another loopback address") << QStringLiteral("127.0.0.2") << true << QStringLiteral("127.0.0.2");
    QTest::newRow("localhost") << QStringLiteral("LocalHost") << true << QStringLiteral("127.0.0.1");
    QTest::newRow("IPv6 loopback") << QStringLiteral("::1") << true << QStringLiteral("::1");
    // A host on another machine is not local and its address is kept as given.
    QTest::newRow("another machine") << QStringLiteral("192.168.1.5") << false << QStringLiteral("192.168.1.5");
}

void tst_RigctldProtocol::loopbackAddress()
{
    QFETCH(QString, host);
    QFETCH(bool, local);
    QFETCH(QString, address);
    RigServerConfig config;
    config.host = host;
    QCOMPARE(config.hostIsLocal(), local);
    QCOMPARE(config.loopbackAddress(), address);
}

void tst_RigctldProtocol::kenwoodInfo_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("freqHz");
    QTest::addColumn<char>("modeDigit");
    QTest::addColumn<int>("rx");
    QTest::addColumn<bool>("split");
    // A fixed-width reply; rows differ only in digits near the end, which give the mode, the
    // receiving VFO and split.
    QTest::newRow("A alone, USB") << QByteArray("IF00014074000     +000000000020000000;") << true << qint64(14074000)
                                  << '2' << int(Vfo::A) << false;
    QTest::newRow("B receives in split, FSK-R") << QByteArray("IF00007010000     +000000000091010000;") << true
                                                << qint64(7010000) << '9' << int(Vfo::B) << true;
    // A value there that names neither VFO gives Vfo::Unknown, and the reply is still valid.
    QTest::newRow("memory channel") << QByteArray("IF00007010000     +000000000022000000;") << true << qint64(7010000)
                                    << '2' << int(Vfo::Unknown) << false;
    // A reply too short, with a non-digit in the frequency, or of another command gives no info.
    QTest::newRow("too short") << QByteArray("IF00014074000;") << false << qint64(0) << '0' << 0 << false;
    QTest::newRow("not a number") << QByteArray("IF0001407x000     +000000000020000000;") << false << qint64(0) << '0'
                                  << 0 << false;
    QTest::newRow("another answer") << QByteArray("FA00014074000     +000000000020000000;") << false << qint64(0) << '0'
                                    << 0 << false;
}

void tst_RigctldProtocol::kenwoodInfo()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, valid);
    const std::optional<KenwoodCat::Info> info = KenwoodCat::parseInfo(reply);
    QCOMPARE(info.has_value(), valid);
    if (!valid)
        return;
    // QTEST compares each value with the named column of the current row.
    QTEST(qint64(info->freqHz), "freqHz");
    QTEST(info->modeDigit, "modeDigit");
    QTEST(int(info->rx), "rx");
    QTEST(info->split, "split");
}

void tst_RigctldProtocol::rigModelTable_data()
{
    using RigModels::Driver;
    QTest::addColumn<int>("model");
    QTest::addColumn<Driver>("driver");
    QTest::addColumn<QString>("simulatedRig"); // with no device
    QTest::addColumn<bool>("powerAsWritten");
    QTest::addColumn<bool>("networkRig");
    // Models 2001 to 2999 use the Kenwood CAT driver and take power commands as written; 2000
    // falls outside that range.
    QTest::newRow("TS-2000") << 2014 << Driver::KenwoodCat << "ts2000" << true << false;
    QTest::newRow("first Kenwood") << 2001 << Driver::KenwoodCat << "" << true << false;
    QTest::newRow("last Kenwood") << 2999 << Driver::KenwoodCat << "" << true << false;
    QTest::newRow("2000, no model") << 2000 << Driver::HamlibCommands << "" << false << false;
    // Only 2014, 3073 and 1035 have simulated rigs here.
    QTest::newRow("IC-7300") << 3073 << Driver::HamlibCommands << "ic7300" << false << false;
    QTest::newRow("FT-991") << 1035 << Driver::Ft991Cat << "ft991a" << false << false;
    QTest::newRow("dummy") << 1 << Driver::HamlibCommands << "" << false << false;
    // Model 2 is the only row marked as a network rig.
    QTest::newRow("network rig") << 2 << Driver::HamlibCommands << "" << false << true;
}

void tst_RigctldProtocol::rigModelTable()
{
    QFETCH(int, model);
    QTEST(RigModels::driverOf(model), "driver");
    QTEST(RigModels::simulatedRig(model, QString()), "simulatedRig");
    // With a device set, no model is simulated.
    QCOMPARE(RigModels::simulatedRig(model, QStringLiteral("/dev/ttyUSB0")), QString());
    QTEST(RigModels::takesPowerCommandsAsWritten(model), "powerAsWritten");
    QTEST(RigModels::isNetworkRig(model), "networkRig");
    const QString simulated = RigModels::simulatedRig(model, QString());
    // Looking up the simulated rig's name must give back the same model; an unknown name gives 0.
    if (!simulated.isEmpty())
        QCOMPARE(RigModels::modelSimulatedBy(simulated), model);
    QCOMPARE(RigModels::modelSimulatedBy(QStringLiteral("ts590")), 0);
}

void tst_RigctldProtocol::kenwoodCommands()
{
    using namespace KenwoodCat;
    // The letter after F names the VFO; a reply for the other VFO or with one digit too few gives
    // no frequency.
    QCOMPARE(readFreq(Vfo::B), QByteArray("FB;"));
    QCOMPARE(parseFreq(Vfo::B, "FB00014076000;"), std::optional<std::int64_t>(14076000));
    QCOMPARE(parseFreq(Vfo::A, "FB00014076000;"), std::nullopt);
    QCOMPARE(parseFreq(Vfo::A, "FA0001407600;"), std::nullopt);
    // Frequencies are written as 11 digits with leading zeros.
    QCOMPARE(writeFreq(Vfo::A, 7074000), QByteArray("FA00007074000;"));
    // FR sets receive and FT transmit, 0 for A and 1 for B, both sent even when they agree.
    QCOMPARE(selectVfos(Vfo::B, Vfo::A), QByteArray("FR1;FT0;"));
    QCOMPARE(selectVfos(Vfo::A, Vfo::A), QByteArray("FR0;FT0;"));
    QCOMPARE(transmitVfo(Vfo::B), QByteArray("FT1;"));
    QCOMPARE(writeMode('9'), QByteArray("MD9;"));
}

void tst_RigctldProtocol::kenwoodModes_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<char>("digit");
    // Each name maps to one digit and back; 8 has no name.
    QTest::newRow("LSB") << QByteArray("LSB") << '1';
    QTest::newRow("USB") << QByteArray("USB") << '2';
    QTest::newRow("CW") << QByteArray("CW") << '3';
    QTest::newRow("FM") << QByteArray("FM") << '4';
    QTest::newRow("AM") << QByteArray("AM") << '5';
    QTest::newRow("RTTY") << QByteArray("RTTY") << '6';
    QTest::newRow("CWR") << QByteArray("CWR") << '7';
    QTest::newRow("RTTYR") << QByteArray("RTTYR") << '9';
    // PKTUSB has no digit of its own, yet fits the USB digit 2; USB does not fit 9.
    QTest::newRow("PKTUSB has no digit") << QByteArray("PKTUSB") << char(0);
}

void tst_RigctldProtocol::kenwoodModes()
{
    QFETCH(QByteArray, name);
    QFETCH(char, digit);
    QCOMPARE(KenwoodCat::modeDigit(name), digit);
    if (digit != 0) {
        QCOMPARE(KenwoodCat::modeName(digit), name);
        QVERIFY(KenwoodCat::modeFitsDigit(name, digit));
    }
    QVERIFY(KenwoodCat::modeFitsDigit("PKTUSB", '2'));
    QVERIFY(!KenwoodCat::modeFitsDigit("USB", '9'));
    QCOMPARE(KenwoodCat::modeName('8'), QByteArray());
}

void tst_RigctldProtocol::cache_data()
{
    // Steps: "w<field> <value> <id>" a write; "r <freqA> <freqB> <rx><tx> <firstId>" a round.
    // Then what a read gives, and the events the rounds raised.
    QTest::addColumn<QList<QByteArray>>("steps");
    QTest::addColumn<QByteArray>("view");
    QTest::addColumn<QList<int>>("events");
    using Steps = QList<QByteArray>;
    // The first round raises every field: both frequencies, VFO A with split to B, and USB; its
    // VFO state shows as 256.
    const int start = RigParam::FreqA | RigParam::FreqB | RigState::VfoAB | RigState::SplitOn | RigParam::ModeUsb;
    QTest::newRow("first round") << Steps{"r 100 200 ab 1"} << QByteArray("100 200 256") << QList<int>{start};
    // Writes lay over the last round without raising events; the latest write to B, 500, is what a
    // read shows.
    QTest::newRow("quick steps add up") << Steps{"r 100 200 ab 1", "wb 300 2", "wb 400 3", "wb 500 4"}
                                        << QByteArray("100 500 256") << QList<int>{start};
    // The round's first id 4 is below the write's id 5, so it was sent before the write and cannot
    // undo it.
    QTest::newRow("a round sent before the write keeps it")
        << Steps{"r 100 200 ab 1", "wb 300 5", "r 100 200 ab 4"} << QByteArray("100 300 256") << QList<int>{start};
    // A round sent after the write that agrees with it keeps 300 and raises FreqB, since the rig's
    // reading changed from 200.
    QTest::newRow("a round sent after the write confirms it")
        << Steps{"r 100 200 ab 1", "wb 300 5", "r 100 300 ab 6"} << QByteArray("100 300 256")
        << QList<int>{start, RigParam::FreqB};
    // A round sent after the write that disagrees wins: the read shows 250.
    QTest::newRow("the rig contradicts a write") << Steps{"r 100 200 ab 1", "wb 300 5", "r 100 250 ab 6"}
                                                 << QByteArray("100 250 256") << QList<int>{start, RigParam::FreqB};
    // Selecting B to receive and A to transmit keeps split on, so the view shows 512 and no event
    // is raised.
    QTest::newRow("VFO select keeps split")
        << Steps{"r 100 200 ab 1", "wv ba 2"} << QByteArray("100 200 512") << QList<int>{start};
    // Dropping writes brings back the last round's values, so the write to A of 900 is gone.
    QTest::newRow("lost link drops the writes")
        << Steps{"r 100 200 ab 1", "wa 900 2", "drop"} << QByteArray("100 200 256") << QList<int>{start};
}

void tst_RigctldProtocol::cache()
{
    QFETCH(QList<QByteArray>, steps);
    QFETCH(QByteArray, view);
    QFETCH(QList<int>, events);
    // Any letter other than 'a' means VFO B.
    const auto vfo = [](char c) { return c == 'a' ? Vfo::A : Vfo::B; };
    RigCache cache;
    QList<int> raised;
    for (const QByteArray& step : steps) {
        const QList<QByteArray> w = step.split(' ');
        if (w[0] == "r") {
            RigReading reading;
            reading.freqAHz = w[1].toInt();
            reading.freqBHz = w[2].toInt();
            reading.rx = vfo(w[3][0]);
            reading.tx = vfo(w[3][1]);
            reading.rigMode = RigParam::ModeUsb;
            // roundRead returns the bits the round changed; a round that changed nothing adds no
            // event.
            if (const int params = cache.roundRead(reading, w[4].toULongLong()))
                raised << params;
        } else if (w[0] == "wa" || w[0] == "wb") {
            cache.wroteFreq(w[0] == "wa" ? Vfo::A : Vfo::B, w[1].toInt(), w[2].toULongLong());
        } else if (w[0] == "wv") {
            cache.wroteVfos(vfo(w[1][0]), vfo(w[1][1]), w[2].toULongLong());
        } else {
            // Any other step word, here "drop", drops the pending writes.
            cache.dropWrites();
        }
    }
    const RigSnapshot snapshot = cache.view().snapshot();
    QCOMPARE(QByteArray::number(snapshot.freqAHz) + ' ' + QByteArray::number(snapshot.freqBHz) + ' '
                 + QByteArray::number(snapshot.vfoState),
             view);
    QCOMPARE(raised, events);
}

void tst_RigctldProtocol::diagnosis_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("reason");
    QTest::newRow("device missing") << QByteArray(
        "serial_open: Unable to open /dev/ttyUSB9 - No such file or directory")
                                    << QStringLiteral("The device /dev/ttyUSB9 does not exist: check the cable and the "
                                                      "device in the rig server settings");
    // Permission denied gives the dialout advice, naming the device from the line.
    QTest::newRow("permission denied")
        << QByteArray("serial_open: Unable to open /dev/ttyUSB9 - Permission denied")
        << QStringLiteral("Permission denied on /dev/ttyUSB9: add your user to the dialout group (sudo adduser "
                          "$USER dialout) and log in again");
    QTest::newRow("rig silent") << QByteArray("kenwood_open: no response from rig")
                                << RigctldDiagnosis::rigDoesNotAnswer();
    // A timeout line and result code -5 give the same reason as a rig that does not answer.
    QTest::newRow("timed out") << QByteArray(" 1:rig.c(1273):rig_open returning(-5) Communication timed out")
                               << RigctldDiagnosis::rigDoesNotAnswer();
    // The port comes from the call's argument, 4532, not from the line.
    QTest::newRow("port taken") << QByteArray("bind: Address already in use")
                                << QStringLiteral("Another program uses port 4532: choose another port in the rig "
                                                  "server settings");
    // A line with nothing recognised gives no reason.
    QTest::newRow("nothing of use") << QByteArray("rig_open: cwd=/tmp") << QString();
}

void tst_RigctldProtocol::diagnosis()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, reason);
    QCOMPARE(RigctldDiagnosis::fromRigctldLine(line, QStringLiteral("/dev/ttyUSB9"), 4532), reason);
    QCOMPARE(RigctldDiagnosis::fromResultCode(-5), RigctldDiagnosis::rigDoesNotAnswer());
    // Result code -1 gives no reason.
    QCOMPARE(RigctldDiagnosis::fromResultCode(-1), QString());
    // A wrong rig model keeps the rig silent as surely as a wrong speed does.
    QVERIFY(RigctldDiagnosis::rigDoesNotAnswer().contains(QStringLiteral("rig model")));
}

void tst_RigctldProtocol::permissionDeniedSaysWhatHelps_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("group");
    QTest::addColumn<uint>("groupId");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<QString>("reason");
    const QString device = QStringLiteral("/dev/ttyUSB0");
    // A group other than root with read and write (0660) may open the device, so joining that
    // group is advised.
    QTest::newRow("dialout may open it") << "root"
                                         << "dialout" << 20u << 0660u
                                         << QStringLiteral(
                                                "Permission denied on /dev/ttyUSB0: add your user to the "
                                                "dialout group (sudo adduser $USER dialout) and log in again");
    QTest::newRow("another group may open it") << "root"
                                               << "uucp" << 10u << 0660u
                                               << QStringLiteral("Permission denied on /dev/ttyUSB0: add your user to "
                                                                 "the uucp group (sudo adduser $USER uucp) and log in "
                                                                 "again");
    const QString onlyRoot =
        QStringLiteral("Permission denied on /dev/ttyUSB0 (owner %1, group %2, mode %3): joining a "
                       "group does not help here; the device's permissions must let a group such "
                       "as dialout open it (a udev rule)");
    // Mode 0600 shuts every group out, so the reason lists owner, group and mode instead of
    // advising a group.
    QTest::newRow("only root") << "root"
                               << "root" << 0u << 0600u << onlyRoot.arg("root", "root", "0600");
    // Even with 0660 the root group is not advised; the reason lists owner, group and mode.
    QTest::newRow("root's group") << "root"
                                  << "root" << 0u << 0660u << onlyRoot.arg("root", "root", "0660");
    // A group that may only read (0640) cannot open the device for writing, so joining it would
    // not help.
    QTest::newRow("group may only read") << "root"
                                         << "dialout" << 20u << 0640u << onlyRoot.arg("root", "dialout", "0640");
    QTest::newRow("another user's own device") << "alice"
                                               << "alice" << 1000u << 0600u << onlyRoot.arg("alice", "alice", "0600");
}

void tst_RigctldProtocol::permissionDeniedSaysWhatHelps()
{
    QFETCH(QString, owner);
    QFETCH(QString, group);
    QFETCH(uint, groupId);
    QFETCH(uint, mode);
    QFETCH(QString, reason);
    // Owner name, group name, group id and mode, in that order.
    const RigctldDiagnosis::DeviceAccess access{owner, group, groupId, mode};
    QCOMPARE(RigctldDiagnosis::permissionDenied(QStringLiteral("/dev/ttyUSB0"), access), reason);
}

// rigctld's own line about an existing device: its owner and mode are looked up.
void tst_RigctldProtocol::permissionDeniedOnARealDevice()
{
    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("ttyFAKE0"));
    QFile file(device);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // 0600 on a temporary file, so its real owner, group and mode can be looked up.
    QVERIFY(QFile::setPermissions(device, QFile::ReadOwner | QFile::WriteOwner));
    RigctldDiagnosis::DeviceAccess access;
    QVERIFY(RigctldDiagnosis::deviceAccess(device, access));
    QCOMPARE(access.mode, 0600u);
    const QString reason = RigctldDiagnosis::fromRigctldLine(
        "serial_open: Unable to open " + QFile::encodeName(device) + " - Permission denied", device, 4532);
    // The reason must quote the owner and group looked up, and mode 0600.
    QVERIFY2(reason.contains(QStringLiteral("(owner %1, group %2, mode 0600)").arg(access.owner, access.group)),
             qPrintable(reason));
    // With mode 0600 no group helps, so the dialout advice must not appear.
    QVERIFY(!reason.contains(QStringLiteral("adduser")));
}

void tst_RigctldProtocol::serialDevices()
{
    // A temporary folder stands for the device folder, holding plain files named like devices.
    QTemporaryDir dev;
    QVERIFY(QDir(dev.path()).mkpath(QStringLiteral("serial/by-id")));
    for (const char* name : {"ttyS1", "ttyUSB10", "ttyUSB2", "ttyACM0", "tty0", "ttyS0", "null",
                             "serial/by-id/usb-FTDI_FT232R_A1-if00-port0"}) {
        QFile file(dev.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QStringList names;
    for (const QString& path : listSerialDevices(dev.path()))
        names << path.mid(dev.path().size() + 1);
    // tty0 and null are left out; by-id links come first, then USB ports in number order (2 before
    // 10), ACM, then S.
    QCOMPARE(names, (QStringList{"serial/by-id/usb-FTDI_FT232R_A1-if00-port0", "ttyUSB2", "ttyUSB10", "ttyACM0",
                                 "ttyS0", "ttyS1"}));
    // A folder that does not exist gives an empty list.
    QCOMPARE(listSerialDevices(dev.filePath(QStringLiteral("missing"))), QStringList());
}

// QTEST_GUILESS_MAIN creates only a core application, with no GUI.
QTEST_GUILESS_MAIN(tst_RigctldProtocol)
#include "tst_RigctldProtocol.moc"
