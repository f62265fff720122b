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

// Who may open a device: its owner's and group's names and its permission bits.
struct DeviceAccess {
    QString owner;
    QString group;
    unsigned int groupId = 0;
    unsigned int mode = 0; // the permission bits, as st_mode & 07777
};
// The access of an existing device (false when it cannot be looked at).
bool deviceAccess(const QString& device, DeviceAccess& access);
// Why a device refused rigctld, and what helps: joining the group that may open it, or, when
// no group but root's may, the device's owner, group and mode (only a change of its
// permissions helps).
QString permissionDenied(const QString& device, const DeviceAccess& access);

// rigctld's answer code for a request the rig could not answer ("RPRT -5"), as a reason;
// empty for codes that say nothing about the rig.
QString fromResultCode(int result);

} // namespace RigctldDiagnosis
