// The panel's power commands in the rig server, against tables of rigctld requests out and
// replies in (no rigctld): what goes to the rig, what is handed back to the panel, and what
// the operator is told, on both power paths (as written, and Hamlib's RF power level); and
// which power path a rig model gets when its settings name none.
#include "fakes/RecordingBoxes.h"
#include "platform/ProgramState.h"
#include "riglink/RigError.h"
#include "rigserver/drivers/RigModels.h"
#include "rigserver/power/CustomCommands.h"
#include "rigserver/protocol/RigCache.h"
#include "rigserver/protocol/RigStateMapping.h"
#include "rigserver/protocol/RigctldCommand.h"
#include "rigserver/protocol/RigctldRequests.h"
#include "support/TestFiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <deque>
#include <functional>

namespace {

using PowerCommands = RigServerConfig::PowerCommands;

// rigctld as a table: every request is recorded, and answered when the test says so, in the
// order sent, by a responder that stands for rigctld and the rig behind it.
class FakeRigctld : public RigctldRequests {
public:
    using Responder = std::function<RigctldReply(const RigctldCommand&)>;

    // Requests are recorded and queued with ids counting from 1. None is answered until answerAll,
    // so the test decides when the handlers run.
    quint64 send(const RigctldCommand& command, ReplyHandler handler) override
    {
        sent.append(command);
        m_waiting.push_back({command, std::move(handler), ++m_lastId});
        return m_lastId;
    }
    // The fake is always ready, never in VFO mode, and its clock stays at 0, so nothing here can
    // time out on its own.
    bool ready() const override { return true; }
    bool vfoMode() const override { return false; }
    qint64 nowMs() const override { return 0; }

    // Answers every request, also those sent while answering.
    void answerAll()
    {
        // Each request is removed before its handler runs, so requests a handler sends are queued
        // at the back and answered in the same loop, in order. A handler that always sends again
        // would keep the loop going.
        while (!m_waiting.empty()) {
            Waiting next = std::move(m_waiting.front());
            m_waiting.pop_front();
            // respond must have been set by start; calling an empty std::function throws.
            RigctldReply reply = respond(next.command);
            // The id and command name are filled in here, so a responder only builds the result
            // and fields.
            reply.id = next.id;
            reply.name = next.command.name;
            if (next.handler)
                next.handler(reply);
        }
    }
    // The lines of the raw commands sent (what reaches the rig), in order.
    QList<QByteArray> rawLines() const
    {
        // Only raw commands are kept, so get_level, set_level and power2mW requests made on the
        // Hamlib path do not appear.
        QList<QByteArray> lines;
        for (const RigctldCommand& command : sent) {
            if (command.kind == RigctldCommand::Kind::Raw)
                lines.append(command.line);
        }
        return lines;
    }

    Responder respond;
    QList<RigctldCommand> sent;

private:
    struct Waiting {
        RigctldCommand command;
        ReplyHandler handler;
        quint64 id;
    };
    std::deque<Waiting> m_waiting;
    quint64 m_lastId = 0;
};

// A reply in the shape of rigctld's "RPRT <result>", with optional data fields; a result of 0 is
// success.
RigctldReply rprt(int result, const QList<QByteArray>& fields = {})
{
    RigctldReply reply;
    reply.answered = true;
    reply.result = result;
    reply.fields = fields;
    return reply;
}

// A successful raw command that carries the rig's own answer bytes.
RigctldReply rigAnswer(const QByteArray& bytes)
{
    RigctldReply reply = rprt(0);
    reply.hasRigReply = true;
    reply.rigReply = bytes;
    return reply;
}

// A rig at 14.074 MHz in USB, whose full power Hamlib gives as fullPowerMw (0: Hamlib cannot
// tell), answering the raw commands with answers in turn and Hamlib's RF power level as level.
struct Rig {
    // Taken one per raw command, in order; once empty, the rig answers with nothing.
    QList<QByteArray> answers;
    int fullPowerMw = 100000;
    QByteArray level = "0.500000";
    int getLevelResult = 0;
    int setLevelResult = 0;

    FakeRigctld::Responder responder()
    {
        return [this](const RigctldCommand& command) {
            if (command.kind == RigctldCommand::Kind::Raw)
                return rigAnswer(answers.isEmpty() ? QByteArray() : answers.takeFirst());
            if (command.name == "power2mW") {
                // "\power2mW <level> <Hz> <mode>": the level's share of the full power.
                const double share = command.line.split(' ').value(1).toDouble();
                // A full power of 0 makes power2mW fail with RPRT -1, so the server cannot learn
                // the rig's full power.
                return fullPowerMw > 0 ? rprt(0, {"Power mW: " + QByteArray::number(qRound(share * fullPowerMw))})
                                       : rprt(-1);
            }
            if (command.name == "get_level")
                return getLevelResult == 0 ? rprt(0, {level}) : rprt(getLevelResult);
            if (command.name == "set_level")
                return rprt(setLevelResult);
            // mW2power always fails with -10, and any other command with -11.
            if (command.name == "mW2power")
                return rprt(-10);
            return rprt(-11);
        };
    }
};

// The defaults are the panel's: reply length 9 and end ";". Brace rows such as {"EX048;"} take
// both.
struct Sent {
    QByteArray command;
    int replyLength = 9;
    QByteArray replyEnd = ";";
};

// What the panel was handed back: "command > reply".
QStringList replies(const QSignalSpy& spy)
{
    QStringList texts;
    for (const QList<QVariant>& event : spy)
        texts.append(QString::fromLatin1(event.at(0).toByteArray() + " > " + event.at(1).toByteArray()));
    return texts;
}

} // namespace

// These types are used as data columns and fetched with QFETCH, which needs them registered as
// metatypes.
Q_DECLARE_METATYPE(RigServerConfig::PowerCommands)
Q_DECLARE_METATYPE(Sent)
Q_DECLARE_METATYPE(QList<Sent>)

class tst_RigPowerCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void whatReachesTheRig_data();
    void whatReachesTheRig();
    void answersToASet_data();
    void answersToASet();
    void readings_data();
    void readings();
    void aRefusedReadingIsSaidOnce();
    void hamlibLevels_data();
    void hamlibLevels();
    void hamlibSetNotTaken_data();
    void hamlibSetNotTaken();
    void answersThatCountAsTheRigAnswering_data();
    void answersThatCountAsTheRigAnswering();
    void noTextIntoBinaryCat_data();
    void noTextIntoBinaryCat();
    void powerPathOfASettingsFile_data();
    void powerPathOfASettingsFile();

private:
    // The responder is bound after CustomCommands is built but before anything is sent. The spies
    // watch the new object, so each test row starts with empty counts.
    void start(PowerCommands power = PowerCommands::Cat)
    {
        m_custom = std::make_unique<CustomCommands>(m_rigctld, m_cache);
        m_custom->setPowerCommands(power, 100);
        m_rigctld.respond = m_rig.responder();
        m_replies = std::make_unique<QSignalSpy>(m_custom.get(), &CustomCommands::replied);
        m_answered = std::make_unique<QSignalSpy>(m_custom.get(), &CustomCommands::rigAnswered);
    }
    // Like the panel, check comes before send. A RigError thrown by check escapes and fails the
    // test. answerAll completes each command before the next, so a set always sees its query's
    // answer.
    void send(const Sent& command)
    {
        m_custom->check(command.command, command.replyLength, command.replyEnd);
        m_custom->send(command.command, command.replyLength, command.replyEnd);
        m_rigctld.answerAll();
    }

    RecordingBoxes m_boxes;
    RigCache m_cache;
    Rig m_rig;
    FakeRigctld m_rigctld;
    std::unique_ptr<CustomCommands> m_custom;
    std::unique_ptr<QSignalSpy> m_replies;
    std::unique_ptr<QSignalSpy> m_answered;
};

// programState's message boxes are routed to the recorder. The cache gets one round reading,
// 14.074 MHz USB on A/A, matching the rig that Rig describes.
void tst_RigPowerCommands::init()
{
    resetProgramState();
    programState().boxes = &m_boxes;
    m_boxes.clear();
    // A fresh Rig drops answers and levels left from the previous row. start binds the responder
    // again afterwards.
    m_rig = Rig{};
    m_rigctld.sent.clear();
    RigReading reading;
    reading.freqAHz = 14074000;
    reading.freqBHz = 14076000;
    reading.rx = reading.tx = Vfo::A;
    reading.rigMode = RigStateMapping::rigModeFromName("USB");
    m_cache.roundRead(reading, 1);
}

void tst_RigPowerCommands::cleanup()
{
    // The spies go before the CustomCommands they watch.
    m_replies.reset();
    m_answered.reset();
    m_custom.reset();
    resetProgramState();
}

void tst_RigPowerCommands::whatReachesTheRig_data()
{
    using RigctldCommands::sendRaw;
    // Expected lines are built with sendRaw itself, so the rows pin down which bytes go and how
    // the read ends, not the request's text format.
    QTest::addColumn<QList<Sent>>("commands");
    QTest::addColumn<QList<QByteArray>>("lines");

    // The panel's defaults: header "EX048", end ";", reply length 9.
    QTest::newRow("a query, read up to its end")
        << QList<Sent>{{"EX048;"}} << QList<QByteArray>{sendRaw("EX048;", true, 9).line};
    // A rig answers nothing to a set it takes: its query follows in the same request, and the
    // rig's answer to that ends the read.
    QTest::newRow("a set after a query: the query follows it")
        << QList<Sent>{{"EX048;"}, {"EX048040;"}}
        << QList<QByteArray>{sendRaw("EX048;", true, 9).line, sendRaw("EX048040;EX048;", true, 0).line};
    QTest::newRow("header PC") << QList<Sent>{{"PC;", 6}, {"PC040;", 6}}
                               << QList<QByteArray>{sendRaw("PC;", true, 6).line, sendRaw("PC040;PC;", true, 0).line};
    QTest::newRow("end CR") << QList<Sent>{{"PC\r", 6, "\r"}, {"PC040\r", 6, "\r"}}
                            << QList<QByteArray>{sendRaw("PC\r", true, 6).line, sendRaw("PC040\rPC\r", true, 0).line};
    // Where it cannot be told from a query, a command goes as it always did.
    QTest::newRow("a set before any query")
        << QList<Sent>{{"EX048040;"}} << QList<QByteArray>{sendRaw("EX048040;", true, 9).line};
    QTest::newRow("a set under a header no query had")
        << QList<Sent>{{"PC;", 6}, {"EX048040;"}}
        << QList<QByteArray>{sendRaw("PC;", true, 6).line, sendRaw("EX048040;", true, 9).line};
    // 6 bytes cannot hold a full reading such as "EX048050;" (9), so neither query is recognised
    // and both go exactly as given.
    QTest::newRow("a query with too short a reply length")
        << QList<Sent>{{"EX048;", 6}, {"EX048;", 6}}
        << QList<QByteArray>{sendRaw("EX048;", true, 6).line, sendRaw("EX048;", true, 6).line};
    // With no end byte, sendRaw's flag is false and the read stops at the 8-byte count.
    QTest::newRow("no end: read by length")
        << QList<Sent>{{"EX048", 8, ""}, {"EX048040", 8, ""}}
        << QList<QByteArray>{sendRaw("EX048", false, 8).line, sendRaw("EX048040", false, 8).line};
    QTest::newRow("no power command") << QList<Sent>{{"FA;", 14}} << QList<QByteArray>{sendRaw("FA;", true, 14).line};
}

void tst_RigPowerCommands::whatReachesTheRig()
{
    QFETCH(QList<Sent>, commands);
    start();
    // These are consumed by the first two raw commands, whichever the row sends.
    m_rig.answers = {"EX048050;", "EX048040;"};
    for (const Sent& command : commands)
        send(command);
    QTEST(m_rigctld.rawLines(), "lines");
}

void tst_RigPowerCommands::answersToASet_data()
{
    QTest::addColumn<QByteArray>("set");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("replies"); // handed back to the panel
    QTest::addColumn<QStringList>("boxes");

    // The first query reads 050 and teaches the header "EX048". The replies are then cleared, so
    // only the set's outcome is compared. A taken set is reported as the query and its answer; a
    // refused one as the set itself.
    QTest::newRow("taken: the query reads it back")
        << QByteArray("EX048040;") << QByteArray("EX048040;") << QStringList{"EX048; > EX048040;"} << QStringList();
    QTest::newRow("taken as far as the rig goes")
        << QByteArray("EX048150;") << QByteArray("EX048100;") << QStringList{"EX048; > EX048100;"} << QStringList();
    QTest::newRow("Kenwood's refusal") << QByteArray("EX048040;") << QByteArray("?;") << QStringList{"EX048040; > ?;"}
                                       << QStringList{"The rig did not take the power setting \"EX048040;\": it "
                                                      "answered \"?;\""};
    QTest::newRow("Icom's NG frame") << QByteArray("EX048040;") << QByteArray("\xFE\xFE\xE0\x94\xFA\xFD")
                                     << QStringList{QString::fromLatin1("EX048040; > \xFE\xFE\xE0\x94\xFA\xFD")}
                                     << QStringList{"The rig did not take the power setting \"EX048040;\": it "
                                                    "answered \"\\xfe\\xfe\\xe0\\x94\\xfa\\xfd\""};
    // An empty answer gives neither a reply nor a box.
    QTest::newRow("no answer at all: the poll tells")
        << QByteArray("EX048040;") << QByteArray() << QStringList() << QStringList();
    // 255 W is above the 100 W full power, so the reading is withheld and the operator is told.
    QTest::newRow("kept above the rig's full power")
        << QByteArray("EX048255;") << QByteArray("EX048255;") << QStringList()
        << QStringList{"The rig's answer \"EX048255;\" to the power query \"EX048;\" says 255 W, more than the "
                       "rig's full power of 100 W: it is not shown."};
}

void tst_RigPowerCommands::answersToASet()
{
    QFETCH(QByteArray, set);
    QFETCH(QByteArray, answer);
    start();
    m_rig.answers = {"EX048050;", answer};
    send({"EX048;"});
    m_replies->clear();
    send({set});
    QTEST(replies(*m_replies), "replies");
    QTEST(m_boxes.texts(), "boxes");
}

void tst_RigPowerCommands::readings_data()
{
    QTest::addColumn<int>("fullPowerMw");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("handedOn");
    QTest::addColumn<QString>("box");

    // fullPowerMw comes back through power2mW. A 200000 mW rig allows 150 W. With 0, full power is
    // unknown and 255 W passes, but 1961 W exceeds the 999 W that three digits hold.
    QTest::newRow("50 W of 100") << 100000 << QByteArray("EX048050;") << true << QString();
    QTest::newRow("full power") << 100000 << QByteArray("EX048100;") << true << QString();
    QTest::newRow("no end") << 100000 << QByteArray("EX048050") << true << QString();
    QTest::newRow("above full power")
        << 100000 << QByteArray("EX048101;") << false
        << QStringLiteral("The rig's answer \"EX048101;\" to the power query \"EX048;\" says 101 W, more than the "
                          "rig's full power of 100 W: it is not shown.");
    QTest::newRow("a 200 W rig") << 200000 << QByteArray("EX048150;") << true << QString();
    QTest::newRow("full power unknown") << 0 << QByteArray("EX048255;") << true << QString();
    QTest::newRow("more than three digits hold")
        << 0 << QByteArray("EX0481961;") << false
        << QStringLiteral("The rig's answer \"EX0481961;\" to the power query \"EX048;\" says 1961 W, more than the "
                          "three digits of a reading hold (999 W): it is not shown.");
    // Answers that are no reading go to the panel, which asks again.
    QTest::newRow("Kenwood's refusal") << 100000 << QByteArray("?;") << true << QString();
    QTest::newRow("another command's answer") << 100000 << QByteArray("FA00014074000;") << true << QString();
}

void tst_RigPowerCommands::readings()
{
    QFETCH(int, fullPowerMw);
    QFETCH(QByteArray, answer);
    QFETCH(bool, handedOn);
    QFETCH(QString, box);
    start();
    m_rig.fullPowerMw = fullPowerMw;
    m_rig.answers = {answer};
    send({"EX048;"});
    QCOMPARE(replies(*m_replies), handedOn ? QStringList{"EX048; > " + QString::fromLatin1(answer)} : QStringList());
    QCOMPARE(m_boxes.texts(), box.isEmpty() ? QStringList() : QStringList{box});
}

// As a failing timer's error: said once while it repeats, again after a reading was taken.
void tst_RigPowerCommands::aRefusedReadingIsSaidOnce()
{
    start();
    m_rig.answers = {"EX048255;", "EX048255;", "EX048255;", "EX048050;", "EX048255;"};
    // Three refusals in a row give a single box and nothing handed back.
    for (int query = 0; query < 3; ++query)
        send({"EX048;"});
    QCOMPARE(m_boxes.texts().size(), 1);
    QVERIFY(m_replies->isEmpty());
    send({"EX048;"});
    QCOMPARE(replies(*m_replies), QStringList{"EX048; > EX048050;"});
    // After the good reading, a new refusal is told again, making the second box.
    send({"EX048;"});
    QCOMPARE(m_boxes.texts().size(), 2);
}

void tst_RigPowerCommands::hamlibLevels_data()
{
    QTest::addColumn<QByteArray>("level");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QStringList>("boxes");

    // On the Hamlib path the level is turned into an answer in the panel's format: 0.5 becomes
    // "EX048050;" and 1.0 becomes "EX048100;".
    QTest::newRow("half") << QByteArray("0.500000") << 0 << QStringList{"EX048; > EX048050;"} << QStringList();
    QTest::newRow("full") << QByteArray("1.000000") << 0 << QStringList{"EX048; > EX048100;"} << QStringList();
    // A rig whose backend cannot read the level at all: nothing can be shown, ever.
    QTest::newRow("not available")
        << QByteArray() << -11 << QStringList()
        << QStringList{"Hamlib cannot read the rig's RF power level: rigctld answered RPRT -11, function not "
                       "available."};
    // A silent rig is offline, which the status tells.
    QTest::newRow("timed out") << QByteArray() << -5 << QStringList() << QStringList();
    QTest::newRow("above full")
        << QByteArray("1.961000") << 0 << QStringList()
        << QStringList{"Hamlib reads the rig's RF power level as 1.961000, outside its range of 0 to 1: the reading "
                       "for the power query \"EX048;\" is not shown."};
    QTest::newRow("below 0") << QByteArray("-0.100000") << 0 << QStringList()
                             << QStringList{"Hamlib reads the rig's RF power level as -0.100000, outside its range of "
                                            "0 to 1: the reading for the power query \"EX048;\" is not shown."};
}

void tst_RigPowerCommands::hamlibLevels()
{
    QFETCH(QByteArray, level);
    QFETCH(int, result);
    // No raw answers are set, so the reading can come only from get_level.
    start(PowerCommands::Hamlib);
    m_rig.level = level;
    m_rig.getLevelResult = result;
    send({"EX048;"});
    QTEST(replies(*m_replies), "replies");
    QTEST(m_boxes.texts(), "boxes");
}

void tst_RigPowerCommands::hamlibSetNotTaken_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("boxes");

    QTest::newRow("taken") << 0 << QStringList();
    // Hamlib's Icom backend: an NG frame (FAh).
    QTest::newRow("refused") << -9
                             << QStringList{"The rig did not take the power setting \"EX048040;\" (Hamlib's RF power "
                                            "level 0.40): rigctld answered RPRT -9, command rejected by the rig."};
    // The same backend calls any other frame in place of an acknowledgement a time-out.
    QTest::newRow("a data frame") << -5
                                  << QStringList{"The rig did not take the power setting \"EX048040;\" (Hamlib's RF "
                                                 "power level 0.40): rigctld answered RPRT -5, communication timed "
                                                 "out."};
}

// Each refused set is said, as a click's failure is.
void tst_RigPowerCommands::hamlibSetNotTaken()
{
    QFETCH(int, result);
    QFETCH(QStringList, boxes);
    start(PowerCommands::Hamlib);
    m_rig.setLevelResult = result;
    send({"EX048;"});
    // The set 040 goes as Hamlib level 0.40, which is the value the boxes quote; the earlier query
    // teaches the header.
    send({"EX048040;"});
    QCOMPARE(m_boxes.texts(), boxes);
    // An identical second refusal is told again, unlike repeated refused readings.
    send({"EX048040;"});
    QCOMPARE(m_boxes.texts(), boxes + boxes);
}

void tst_RigPowerCommands::answersThatCountAsTheRigAnswering_data()
{
    QTest::addColumn<PowerCommands>("power");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("level");
    QTest::addColumn<int>("heard");

    // rigAnswered counts any answer, including refusals and out-of-range readings; only an empty
    // raw answer is not counted. On the Hamlib path, a get_level reply counts even when out of
    // range.
    QTest::newRow("a reading") << PowerCommands::Cat << QByteArray("EX048050;") << QByteArray() << 1;
    QTest::newRow("a refusal") << PowerCommands::Cat << QByteArray("?;") << QByteArray() << 1;
    QTest::newRow("a reading out of range") << PowerCommands::Cat << QByteArray("EX048999;") << QByteArray() << 1;
    QTest::newRow("nothing") << PowerCommands::Cat << QByteArray() << QByteArray() << 0;
    QTest::newRow("Hamlib's level") << PowerCommands::Hamlib << QByteArray() << QByteArray("0.5") << 1;
    QTest::newRow("Hamlib's level out of range") << PowerCommands::Hamlib << QByteArray() << QByteArray("2") << 1;
}

void tst_RigPowerCommands::answersThatCountAsTheRigAnswering()
{
    QFETCH(PowerCommands, power);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, level);
    start(power);
    m_rig.answers = {answer};
    m_rig.level = level;
    send({"EX048;"});
    // Each row sends one query, so heard is 0 or 1.
    QTEST(int(m_answered->count()), "heard");
}

void tst_RigPowerCommands::noTextIntoBinaryCat_data()
{
    QTest::addColumn<PowerCommands>("power");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<bool>("refused");

    // Text, whether ending in ";" or CR, is refused on a binary-CAT rig. A CI-V frame passes, as
    // does anything sent on the Hamlib path.
    QTest::newRow("Kenwood text") << PowerCommands::Cat << QByteArray("EX048;") << true;
    QTest::newRow("text ending in CR") << PowerCommands::Cat << QByteArray("PC\r") << true;
    QTest::newRow("a CI-V frame") << PowerCommands::Cat << QByteArray("\xFE\xFE\x94\xE0\x14\x0A\xFD") << false;
    QTest::newRow("through Hamlib") << PowerCommands::Hamlib << QByteArray("EX048;") << false;
}

// On a rig that speaks binary CAT, text written as it stands would be taken for frames.
void tst_RigPowerCommands::noTextIntoBinaryCat()
{
    QFETCH(PowerCommands, power);
    QFETCH(QByteArray, command);
    QFETCH(bool, refused);
    start(power);
    // 3073 is the model the power-path table names IC-7300.
    m_custom->setBinaryCat(RigModels::binaryCat(3073));
    QString message;
    // check is called alone; only the thrown RigError's text is of interest.
    try {
        m_custom->check(command, 9, ";");
    } catch (const RigError& error) {
        message = QString::fromUtf8(error.what());
    }
    QCOMPARE(!message.isEmpty(), refused);
    if (refused) {
        QVERIFY2(message.contains(QStringLiteral("is text, and the rig speaks Icom's binary CI-V: it is not sent")),
                 qPrintable(message));
    }
}

void tst_RigPowerCommands::powerPathOfASettingsFile_data()
{
    QTest::addColumn<QByteArray>("fileText"); // empty: no file
    QTest::addColumn<PowerCommands>("power");

    // With no file, the simulated TS-2000 gets the as-written path. The other rows map model
    // numbers by rig, and an explicit power= key overrides the model's path.
    QTest::newRow("no file: the simulated TS-2000") << QByteArray() << PowerCommands::Cat;
    QTest::newRow("TS-2000") << QByteArray("[rig]\nmodel=2014\n") << PowerCommands::Cat;
    QTest::newRow("Elecraft K3, Kenwood's backend") << QByteArray("[rig]\nmodel=2029\n") << PowerCommands::Cat;
    QTest::newRow("IC-7300") << QByteArray("[rig]\nmodel=3073\n") << PowerCommands::Hamlib;
    QTest::newRow("FT-991") << QByteArray("[rig]\nmodel=1035\n") << PowerCommands::Hamlib;
    QTest::newRow("Hamlib's dummy rig") << QByteArray("[rig]\nmodel=1\n") << PowerCommands::Hamlib;
    QTest::newRow("IC-7300, as written by choice")
        << QByteArray("[rig]\nmodel=3073\npower=cat\n") << PowerCommands::Cat;
    QTest::newRow("TS-2000, Hamlib by choice")
        << QByteArray("[rig]\nmodel=2014\npower=hamlib\n") << PowerCommands::Hamlib;
}

// The rule the server loads its settings with is the settings window's: as written where the
// rig takes the power commands so, through Hamlib otherwise.
void tst_RigPowerCommands::powerPathOfASettingsFile()
{
    QFETCH(QByteArray, fileText);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rigserver.ini"));
    // An empty row writes no file, so load must cope with a missing path.
    if (!fileText.isEmpty())
        QVERIFY(writeFile(path, fileText));
    QString problem;
    // powerCommandsFor supplies the path for models whose file names none. problem must stay empty
    // even when no file exists.
    const RigServerConfig config = RigServerConfig::load(path, &problem, &RigModels::powerCommandsFor);
    QCOMPARE(problem, QString());
    QTEST(config.power, "power");
}

QTEST_GUILESS_MAIN(tst_RigPowerCommands)
#include "tst_rigpowercommands.moc"
