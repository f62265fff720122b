#include "platform/ErrorReporter.h"

#include "platform/AppTitle.h"
#include "platform/KestruneError.h"
#include "platform/ProgramState.h"

#include <QHash>
#include <QtDebug>

#include <exception>

namespace {

class NoBoxes : public MessageBoxes {
public:
    void show(const QString&, const QString&, Icon) override {}
};

void showBox(const QString& text, MessageBoxes::Icon icon)
{
    programState().boxOpen = true;
    struct Reset {
        ~Reset() { programState().boxOpen = false; }
    } reset;
    MessageBoxes::current().show(QString::fromLatin1(kAppTitle), text, icon);
}

} // namespace

MessageBoxes& MessageBoxes::current()
{
    static NoBoxes none;
    MessageBoxes* installed = programState().boxes;
    return installed ? *installed : none;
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
    if (programState().boxOpen) {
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
        programState().lastFailure.remove(entryPoint);
        return true;
    } catch (const std::exception& error) {
        message = QString::fromUtf8(error.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    QHash<QByteArray, QString>& lastFailure = programState().lastFailure;
    const auto previous = lastFailure.constFind(entryPoint);
    const bool repeat = previous != lastFailure.constEnd() && *previous == message;
    lastFailure.insert(entryPoint, message);
    if (repeat)
        qWarning().noquote() << "Kestrune:" << entryPoint << "failed again:" << message;
    else
        showErrorBox(message);
    return false;
}
