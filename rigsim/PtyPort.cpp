/*
 * Creates a pseudo-terminal whose slave side a rig-control program opens as a serial device, and
 * moves bytes through its master side. open() must come first: it makes the master, names and
 * opens the slave in raw mode, and arms a read notifier that calls readAvailable, which turns what
 * arrives into received signals. write sends bytes back toward the slave's reader.
 */
#include "PtyPort.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

PtyPort::PtyPort(QObject* parent) : QObject(parent) {}

PtyPort::~PtyPort()
{
    delete m_notifier;
    if (m_slaveFd >= 0)
        ::close(m_slaveFd);
    if (m_masterFd >= 0)
        ::close(m_masterFd);
}

// Appends the text for errno, so it must run right after the failing call, before anything else
// can change errno; it always returns false so callers can return it directly.
bool PtyPort::fail(const QString& what)
{
    m_error = what + ": " + QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool PtyPort::open()
{
    m_masterFd = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_masterFd < 0)
        return fail(QStringLiteral("cannot open a pseudo-terminal"));
    if (::grantpt(m_masterFd) != 0 || ::unlockpt(m_masterFd) != 0)
        return fail(QStringLiteral("cannot unlock the pseudo-terminal"));
    const char* name = ::ptsname(m_masterFd);
    if (!name)
        return fail(QStringLiteral("cannot name the pseudo-terminal"));
    m_slavePath = QString::fromLocal8Bit(name);

    m_slaveFd = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slaveFd < 0)
        return fail(QStringLiteral("cannot open ") + m_slavePath);

    // Raw mode on the line: no echo, no line editing, no newline translation, so every byte
    // passes unchanged in both directions until the program that opens the device sets its own.
    termios attributes{};
    if (::tcgetattr(m_slaveFd, &attributes) != 0)
        return fail(QStringLiteral("cannot read the line settings"));
    ::cfmakeraw(&attributes);
    if (::tcsetattr(m_slaveFd, TCSANOW, &attributes) != 0)
        return fail(QStringLiteral("cannot set raw mode"));

    // A non-blocking master lets readAvailable drain until read fails once empty, and lets write
    // give up on a full line instead of stalling the event loop.
    const int flags = ::fcntl(m_masterFd, F_GETFL);
    ::fcntl(m_masterFd, F_SETFL, flags | O_NONBLOCK);

    m_notifier = new QSocketNotifier(m_masterFd, QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &PtyPort::readAvailable);
    return true;
}

void PtyPort::readAvailable()
{
    char buffer[512];
    // One notification may emit several received signals of at most 512 bytes each; zero or an
    // error other than EINTR ends the loop.
    for (;;) {
        const ssize_t count = ::read(m_masterFd, buffer, sizeof buffer);
        if (count > 0) {
            emit received(QByteArray(buffer, count));
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        return;
    }
}

void PtyPort::write(const QByteArray& bytes)
{
    qsizetype done = 0;
    // Loops because write may take fewer bytes than offered; EINTR retries the same slice.
    while (done < bytes.size()) {
        const ssize_t count = ::write(m_masterFd, bytes.constData() + done, bytes.size() - done);
        if (count > 0) {
            done += count;
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else {
            // The line is full (nobody reads the device): the rest is lost, as on a real line.
            return;
        }
    }
}
