#include "platform/ErrorReporter.h"

#include "platform/AppTitle.h"
#include "platform/KestruneError.h"

#include <QHash>
#include <QtDebug>

#include <exception>

namespace {

MessageBoxes* g_boxes = nullptr;
bool g_boxOpen = false;
QHash<QByteArray, QString> g_lastFailure;

class NoBoxes : public MessageBoxes {
public:
    void show(const QString&, const QString&, Icon) override {}
};

void showBox(const QString& text, MessageBoxes::Icon icon)
{
    g_boxOpen = true;
    struct Reset {
        ~Reset() { g_boxOpen = false; }
    } reset;
    MessageBoxes::current().show(QString::fromLatin1(kAppTitle), text, icon);
}

} // namespace

MessageBoxes& MessageBoxes::current()
{
    static NoBoxes none;
    return g_boxes ? *g_boxes : none;
}

void MessageBoxes::setCurrent(MessageBoxes* boxes)
{
    g_boxes = boxes;
}

QString errorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void showPlainMessage(const QString& text)
{
    showBox(text, MessageBoxes::Icon::None);
}

void showErrorBox(const QString& message)
{
    const QString text = errorBoxText(message);
    if (g_boxOpen) {
        qWarning().noquote() << "Kestrune:" << text;
        return;
    }
    showBox(text, MessageBoxes::Icon::Error);
}

bool runGuarded(const char* entryPoint, const std::function<void()>& action)
{
    QString message;
    try {
        action();
        g_lastFailure.remove(entryPoint);
        return true;
    } catch (const std::exception& error) {
        message = QString::fromUtf8(error.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    const auto previous = g_lastFailure.constFind(entryPoint);
    const bool repeat = previous != g_lastFailure.constEnd() && *previous == message;
    g_lastFailure.insert(entryPoint, message);
    if (repeat)
        qWarning().noquote() << "Kestrune:" << entryPoint << "failed again:" << message;
    else
        showErrorBox(message);
    return false;
}

void resetGuardMemory()
{
    g_lastFailure.clear();
    g_boxOpen = false;
}
