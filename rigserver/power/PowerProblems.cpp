/*
 * Turns the outcome of a power command into a message for the program's error reporter. A setting
 * the rig did not take is reported under one entry with the operator as the trigger. A refused
 * reading is reported under a second entry with the schedule as the trigger, and a reading that is
 * taken reports success under that same entry. rigctldAnswer builds the text these messages quote
 * from a RigctldReply.
 */
#include "rigserver/power/PowerProblems.h"

#include "platform/ErrorReporter.h"
#include "rigserver/protocol/PrintableBytes.h"
#include "rigserver/protocol/RigctldReply.h"

namespace {

// Settings and readings are kept under separate entries, so readingTaken reports success only
// under the reading entry.
constexpr const char* SettingEntry = "rig server: power setting";
constexpr const char* ReadingEntry = "rig server: power reading";

// Hamlib's own words for the codes a power request may end with.
QString hamlibError(int result)
{
    switch (result) {
    case -1:
        return QStringLiteral("invalid parameter");
    case -4:
        return QStringLiteral("feature not implemented");
    case -5:
        return QStringLiteral("communication timed out");
    case -6:
        return QStringLiteral("IO error");
    case -8:
        return QStringLiteral("protocol error");
    case -9:
        return QStringLiteral("command rejected by the rig");
    case -11:
        return QStringLiteral("function not available");
    // Any other code gets no words, and rigctldAnswer then gives only the bare code.
    default:
        return {};
    }
}

} // namespace

namespace PowerProblems {

void setNotTaken(const QByteArray& command, const QString& answer, const QString& sentAs)
{
    // Example: the command "EX048040;" sent as "RF power level 0.40" gives "EX048040;" (RF power
    // level 0.40), with the quotes included. An empty sentAs adds nothing, and unprintable bytes
    // appear as \xNN.
    const QString setting = QLatin1Char('"') + QString::fromLatin1(printableBytes(command)) + QLatin1Char('"')
                            + (sentAs.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(sentAs));
    reportFailure(SettingEntry, Trigger::Operator,
                  QStringLiteral("The rig did not take the power setting %1: %2").arg(setting, answer));
}

void readingRefused(const QString& why)
{
    reportFailure(ReadingEntry, Trigger::Schedule, why);
}

void readingTaken()
{
    reportSuccess(ReadingEntry);
}

QString rigctldAnswer(const RigctldReply& reply)
{
    // A reply that never came is told apart from one that came with an error code. For example, -9
    // gives "rigctld answered RPRT -9, command rejected by the rig", while -3 gives only "rigctld
    // answered RPRT -3".
    if (!reply.answered)
        return QStringLiteral("rigctld gave no answer");
    const QString words = hamlibError(reply.result);
    return words.isEmpty() ? QStringLiteral("rigctld answered RPRT %1").arg(reply.result)
                           : QStringLiteral("rigctld answered RPRT %1, %2").arg(reply.result).arg(words);
}

} // namespace PowerProblems
