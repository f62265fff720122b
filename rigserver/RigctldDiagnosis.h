#pragma once

#include <QByteArray>
#include <QString>

// Why the rig is offline, in words an operator can act on.
namespace RigctldDiagnosis {

QString nothingAnswers(const QString& host, int port);
QString rigctldNotInstalled();
QString rigsimNotInstalled();
QString rigDoesNotAnswer();

// What one line of rigctld's error output (at -vv) says is wrong with the rig or the port,
// or an empty text for a line that says nothing the operator can act on. device is the
// serial device rigctld was given.
QString fromRigctldLine(const QByteArray& line, const QString& device, int port);

// rigctld's answer code for a request the rig could not answer ("RPRT -5"), as a reason;
// empty for codes that say nothing about the rig.
QString fromResultCode(int result);

} // namespace RigctldDiagnosis
