/*
 * Opens a settings path without blocking and checks that the open descriptor is a regular file
 * within the size limit. Only then does it read the file through QFile, which takes over closing
 * the descriptor. A missing path leaves exists false. Any other failure sets a problem text naming
 * the path, and notSettingsFile marks a wrong kind or size rather than a read error. Checking the
 * descriptor rather than the path means the file tested is the one read.
 */
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a plain file");
}

} // namespace

Contents read(const QString& path, qint64 maxBytes)
{
    Contents contents;
    const QString shown = QDir::toNativeSeparators(path);
    // Without blocking: opening a named pipe for reading waits for a writer otherwise.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        // ENOTDIR counts as missing too: a path through a plain file, such as x.ini/y, names no
        // file.
        if (error == ENOENT || error == ENOTDIR)
            return contents; // missing (a dangling link included): nothing to read
        contents.exists = true;
        contents.problem =
            QStringLiteral("%1 cannot be read: %2").arg(shown, QString::fromLocal8Bit(std::strerror(error)));
        return contents;
    }
    contents.exists = true;
    struct stat info {};
    // A failed fstat leaves the mode zero, which kindOf reports as not a plain file.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        contents.problem = QStringLiteral("%1 is %2, not a regular file").arg(shown, kindOf(info.st_mode));
        contents.notSettingsFile = true;
        ::close(fd);
        return contents;
    }
    if (info.st_size > maxBytes) {
        // With the default limit of 1048576 bytes, the text says 1024 KiB.
        contents.problem = QStringLiteral("%1 is larger than %2 KiB").arg(shown).arg(maxBytes / 1024);
        contents.notSettingsFile = true;
        ::close(fd);
        return contents;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        contents.problem = QStringLiteral("%1 cannot be read: %2").arg(shown, file.errorString());
        return contents;
    }
    // The size may have grown since it was looked at: one byte more than allowed tells.
    contents.bytes = file.read(maxBytes + 1);
    // A read error takes precedence over the size check for the message, and in either case no
    // partial bytes are returned.
    if (contents.bytes.size() > maxBytes || file.error() != QFileDevice::NoError) {
        contents.notSettingsFile = file.error() == QFileDevice::NoError;
        contents.problem = file.error() != QFileDevice::NoError
                               ? QStringLiteral("%1 cannot be read: %2").arg(shown, file.errorString())
                               : QStringLiteral("%1 is larger than %2 KiB").arg(shown).arg(maxBytes / 1024);
        contents.bytes.clear();
    }
    return contents;
}

} // namespace RegularFile
