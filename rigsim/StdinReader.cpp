/*
 * Reads stdin when the notifier fires, gathers the bytes into lines and passes each non-blank line
 * to the control channel, printing every answer line on stdout. The flush after each line lets a
 * driving program read the answer at once.
 */
#include "StdinReader.h"

#include "ControlChannel.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool stdinIsPipe()
{
    struct stat info {};
    // A pipe or socket means a program sits at the other end, so its close means that program has
    // gone.
    return ::fstat(STDIN_FILENO, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
}

void printLine(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

StdinReader::StdinReader(ControlChannel& channel) : m_channel(channel), m_notifier(STDIN_FILENO, QSocketNotifier::Read)
{
    connect(&m_notifier, &QSocketNotifier::activated, this, &StdinReader::readAvailable);
}

void StdinReader::readAvailable()
{
    char buffer[512];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR)
        return;
    if (count <= 0) {
        // Disabled so it stops firing on a descriptor that stays readable at end of input.
        m_notifier.setEnabled(false);
        if (count == 0 && stdinIsPipe())
            QCoreApplication::quit();
        return;
    }
    m_pending.append(buffer, count);
    // A partial line stays in m_pending for the next read; e.g. "a\nb" handles "a" and keeps "b".
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
        const QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        if (line.trimmed().isEmpty())
            continue;
        for (const QByteArray& answer : m_channel.execute(line))
            printLine(answer);
    }
}
