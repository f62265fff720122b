#pragma once

#include <QByteArray>
#include <QString>

struct RigctldReply;

// How the operator hears what the rig made of a power command, through the program's error
// reporter as every other error: a box, also written to the standard error stream.
namespace PowerProblems {

// The rig did not take a power setting; answer says what it answered instead ("it answered
// \"?;\""), sentAs how the setting went to the rig when not as written ("RF power level
// 0.40"). Said every time, as the failure of the click that sent it would be.
void setNotTaken(const QByteArray& command, const QString& answer, const QString& sentAs = QString());

// A power query that gives no reading the panel may show (why: what is wrong), such as one
// that cannot be the rig's power. Said once while the same one repeats, as a failing timer's
// error is; the next query is tried as usual.
void readingRefused(const QString& why);
// A reading was taken: the next one refused is said again.
void readingTaken();

// rigctld's answer to a request that failed, for those messages ("rigctld answered RPRT -9,
// command rejected by the rig").
QString rigctldAnswer(const RigctldReply& reply);

} // namespace PowerProblems
