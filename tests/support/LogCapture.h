#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// Keeps the log messages written while it exists (they still reach the handler before it,
// the test's own), so a test can wait for a message to come.
class LogCapture {
public:
    struct Message {
        QtMsgType type;
        QString category;
        QString text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QList<Message>& messages() const { return m_messages; }
    // Whether a message of this category and type came whose text contains the given text.
    bool contains(const char* category, QtMsgType type, const QString& text) const;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text);

    QList<Message> m_messages;
    QtMessageHandler m_previous = nullptr;
};
