#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The conversation with rigctld written to a file, for a bug report: every request line sent
// ("> "), every reply line received ("< ") and what happened to the connection ("# "), each
// after the local time to the millisecond:
//   2026-12-16 13:40:01.123 > ;\get_vfo_info VFOA
//   2026-12-16 13:40:01.131 < get_vfo_info: VFOA;Freq: 14074000;...;RPRT 0
// Bytes that are not printable ASCII are written as \xNN. Each line reaches the file at once,
// so the trace holds everything up to a crash.
class RigctldTrace {
public:
    // Opens (and empties) the file; error() tells why it could not be opened.
    explicit RigctldTrace(const QString& path);
    bool isOpen() const { return m_file.isOpen(); }
    QString error() const { return m_error; }
    QString path() const { return m_file.fileName(); }

    void sent(const QByteArray& bytes);
    // Bytes as they came from the socket: a line is written once its newline has come.
    void received(const QByteArray& bytes);
    void note(const QString& text);
    // Starts afresh on a new connection: a line left unfinished is written as it is.
    void connectionEnded(const QString& why);

private:
    void writeLine(char direction, const QByteArray& line);

    QFile m_file;
    QString m_error;
    QByteArray m_partial; // received bytes after the last newline
};
