/*
 * Writes a rigctld exchange to a file, one line per message, each stamped with the local time and
 * a direction mark. Sent bytes are split into lines at once. Received bytes wait in m_partial
 * until their newline arrives, and connectionEnded writes out any leftover before its note. Every
 * line goes through writeLine, and a failed write closes the file, so every later call writes
 * nothing.
 */
#include "rigserver/connection/RigctldTrace.h"

#include "platform/LogCategories.h"
#include "rigserver/protocol/PrintableBytes.h"

#include <QDateTime>

#include <utility>

RigctldTrace::RigctldTrace(const QString& path) : m_file(path)
{
    // When the open fails, the file stays closed and writeLine does nothing, so tracing never
    // stops the connection.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text | QIODevice::Unbuffered))
        m_error = m_file.errorString();
}

void RigctldTrace::sent(const QByteArray& bytes)
{
    QByteArray rest = bytes;
    // Dropping the final newline keeps "a\n" as the single line "a" rather than "a" plus an empty
    // line, while "a\nb" still gives two lines.
    if (rest.endsWith('\n'))
        rest.chop(1);
    for (const QByteArray& line : rest.split('\n'))
        writeLine('>', line);
}

void RigctldTrace::received(const QByteArray& bytes)
{
    m_partial += bytes;
    qsizetype start = 0;
    // With m_partial "ab\ncd", the loop writes "ab", sets start to 3 and finds no further newline,
    // so remove(0, 3) leaves "cd" for the next call.
    for (qsizetype end = m_partial.indexOf('\n'); end >= 0; end = m_partial.indexOf('\n', start)) {
        writeLine('<', m_partial.mid(start, end - start));
        start = end + 1;
    }
    m_partial.remove(0, start);
}

void RigctldTrace::note(const QString& text)
{
    writeLine('#', text.toUtf8());
}

void RigctldTrace::connectionEnded(const QString& why)
{
    if (!m_partial.isEmpty())
        writeLine('<', std::exchange(m_partial, {}));
    note(why);
}

void RigctldTrace::writeLine(char direction, const QByteArray& line)
{
    if (!m_file.isOpen())
        return;
    const QByteArray time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    if (m_file.write(time + ' ' + direction + ' ' + printableBytes(line) + '\n') < 0) {
        // A full disk or a file that went away: the trace ends, the program goes on.
        qCWarning(lcRigctld).noquote() << "The trace could not be written to" << m_file.fileName() << ":"
                                       << m_file.errorString();
        m_file.close();
    }
}
