/*
 * While it exists, installs a process-wide Qt message handler that appends every message to the
 * current instance and then passes it on to the handler that was installed before. Because the
 * handler is a static function, the instance and the earlier handler are reached through
 * file-level variables.
 */
#include "support/LogCapture.h"

namespace {
LogCapture* current = nullptr;
QtMessageHandler previousHandler = nullptr;
} // namespace

LogCapture::LogCapture()
{
    current = this;
    m_previous = qInstallMessageHandler(&LogCapture::handle);
    // The static handle() cannot read m_previous, so the earlier handler is copied to the
    // file-level variable as well.
    previousHandler = m_previous;
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    current = nullptr;
}

bool LogCapture::contains(const char* category, QtMsgType type, const QString& text) const
{
    for (const Message& message : m_messages) {
        if (message.type == type && message.category == QLatin1String(category) && message.text.contains(text))
            return true;
    }
    return false;
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (current)
        current->m_messages.append({type, QString::fromLatin1(context.category ? context.category : ""), text});
    if (previousHandler)
        previousHandler(type, context, text);
}
