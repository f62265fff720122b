/*
 * Turns rigctld's failures into reasons an operator can act on: fixed texts for missing programs
 * and a silent rig, known error phrases matched in rigctld's output lines, and Hamlib result
 * codes. For a permission error it stats the device and looks up its owner and group names, so
 * that the advice names the group to join or says that only a change of permissions helps.
 */
#include "rigserver/protocol/RigctldDiagnosis.h"

#include <QFile>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

namespace RigctldDiagnosis {

QString nothingAnswers(const QString& host, int port)
{
    return QStringLiteral("Nothing answers at %1:%2").arg(host).arg(port);
}

QString rigctldNotInstalled()
{
    return QStringLiteral("rigctld is not installed (Debian package libhamlib-utils)");
}

QString rigsimNotInstalled()
{
    return QStringLiteral("The simulated rig (kestrune-rigsim) is not installed");
}

QString rigDoesNotAnswer()
{
    return QStringLiteral("The rig does not answer: check that it is on, and the rig model and the serial speed "
                          "in the rig server settings");
}

bool deviceAccess(const QString& device, DeviceAccess& access)
{
    struct stat info {};
    // An empty path or a failed stat gives false and leaves access untouched.
    if (device.isEmpty() || ::stat(QFile::encodeName(device).constData(), &info) != 0)
        return false;
    const passwd* owner = ::getpwuid(info.st_uid);
    const group* owningGroup = ::getgrgid(info.st_gid);
    // A uid or gid with no entry in the user or group database is shown as its number.
    access.owner = owner ? QString::fromLocal8Bit(owner->pw_name) : QString::number(info.st_uid);
    access.group = owningGroup ? QString::fromLocal8Bit(owningGroup->gr_name) : QString::number(info.st_gid);
    access.groupId = info.st_gid;
    // Keeps the permission, setuid, setgid and sticky bits and drops the file type.
    access.mode = info.st_mode & 07777;
    return true;
}

QString permissionDenied(const QString& device, const DeviceAccess& access)
{
    constexpr unsigned int groupReadWrite = S_IRGRP | S_IWGRP;
    // Group read and write on a group other than root's (gid 0) means joining that group lets the
    // user open the device, as with mode 0660 and group dialout; mode 0600, or group root, gets
    // the second text.
    if ((access.mode & groupReadWrite) == groupReadWrite && access.groupId != 0)
        return QStringLiteral("Permission denied on %1: add your user to the %2 group (sudo adduser $USER %2) and "
                              "log in again")
            .arg(device, access.group);
    return QStringLiteral("Permission denied on %1 (owner %2, group %3, mode %4): joining a group does not help "
                          "here; the device's permissions must let a group such as dialout open it (a udev rule)")
        .arg(device, access.owner, access.group)
        .arg(access.mode, 4, 8, QLatin1Char('0'));
}

QString fromRigctldLine(const QByteArray& line, const QString& device, int port)
{
    const QString where = device.isEmpty() ? QStringLiteral("the rig's device") : device;
    // Both phrases must appear: the missing-file error alone does not count.
    if (line.contains("No such file or directory") && (line.contains("open") || line.contains("serial")))
        return QStringLiteral("The device %1 does not exist: check the cable and the device in the rig server "
                              "settings")
            .arg(where);
    if (line.contains("Permission denied")) {
        DeviceAccess access;
        // When the device can be inspected, the advice follows its actual group and mode;
        // otherwise dialout is suggested.
        if (deviceAccess(device, access))
            return permissionDenied(device, access);
        return QStringLiteral("Permission denied on %1: add your user to the dialout group "
                              "(sudo adduser $USER dialout) and log in again")
            .arg(where);
    }
    if (line.contains("Device or resource busy"))
        return QStringLiteral("%1 is in use by another program").arg(where);
    if (line.contains("Address already in use"))
        return QStringLiteral("Another program uses port %1: choose another port in the rig server settings").arg(port);
    if (line.contains("Communication timed out") || line.contains("no response from rig"))
        return rigDoesNotAnswer();
    // An empty text means the line carries nothing the operator can act on.
    return {};
}

QString fromResultCode(int result)
{
    switch (result) {
    case -5: // RIG_ETIMEOUT
        return rigDoesNotAnswer();
    case -6: // RIG_EIO
        return QStringLiteral("rigctld cannot reach the rig (I/O error): check the cable and the device");
    case -8: // RIG_EPROTO
        return QStringLiteral("The rig answers garbage: check the serial speed and the rig model");
    // Any other code, success included, gives an empty text.
    default:
        return {};
    }
}

} // namespace RigctldDiagnosis
