#include "platform/ErrorReporter.h"

#include "platform/AppTitle.h"
#include "platform/ProgramState.h"

#include <QCoreApplication>
#include <QtDebug>

#include <exception>

namespace {

using Delivery = ProgramState::BoxDelivery;

class NoBoxes : public MessageBoxes {
public:
    void show(const QString&, const QString&, Icon) override {}
};

void writeOut(const QString& text)
{
    qWarning().noquote().nospace() << "Kestrune: " << text;
}

void showNow(const QString& caption, const QString& text, bool errorIcon)
{
    ProgramState& state = programState();
    if (state.boxDelivery == Delivery::StandardError)
        return; // written out when it was asked for
    state.boxOpen = true;
    struct Reset {
        ~Reset() { programState().boxOpen = false; }
    } reset;
    MessageBoxes::current().show(caption.isEmpty() ? QString::fromLatin1(kAppTitle) : caption, text,
                                 errorIcon ? MessageBoxes::Icon::Error : MessageBoxes::Icon::None);
}

// Every box is also written to the standard error stream, for an operator who started the
// program from a terminal (and in place of the box at an end asked for by a signal).
void queue(ProgramState::PendingBox box)
{
    ProgramState& state = programState();
    if (!box.action)
        writeOut(box.text);
    state.pendingBoxes.append(std::move(box));
    if (state.boxDelivery != Delivery::EventLoop || !QCoreApplication::instance()) {
        showPendingBoxes();
        return;
    }
    if (!state.boxesPosted) {
        state.boxesPosted = true;
        QMetaObject::invokeMethod(QCoreApplication::instance(), &showPendingBoxes, Qt::QueuedConnection);
    }
}

bool boxOpenOrWaiting()
{
    const ProgramState& state = programState();
    if (state.boxOpen)
        return true;
    for (const ProgramState::PendingBox& box : state.pendingBoxes) {
        if (!box.action)
            return true;
    }
    return false;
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

void showErrorBox(const QString& message, const QString& caption)
{
    queue({errorBoxText(message), true, {}, caption});
}

void showPlainMessage(const QString& text)
{
    queue({text, false, {}, {}});
}

void afterBoxes(std::function<void()> action)
{
    queue({QString(), false, std::move(action), {}});
}

void showPendingBoxes()
{
    ProgramState& state = programState();
    state.boxesPosted = false;
    if (state.boxOpen)
        return; // the loop that shows the open box goes on with the rest once it is closed
    while (!state.pendingBoxes.isEmpty()) {
        const ProgramState::PendingBox next = state.pendingBoxes.takeFirst();
        if (next.action)
            next.action();
        else
            showNow(next.caption, next.text, next.errorIcon);
    }
}

void showBoxesAtOnce()
{
    programState().boxDelivery = Delivery::AtOnce;
    showPendingBoxes();
}

void sendBoxesToStandardError()
{
    ProgramState& state = programState();
    state.boxDelivery = Delivery::StandardError;
    MessageBoxes::current().closeOpenBox();
    if (!state.boxOpen)
        showPendingBoxes();
    // Else the open box's loop writes the rest out as soon as the box has closed.
}

bool runGuarded(const char* entryPoint, Trigger trigger, const std::function<void()>& action)
{
    QString message;
    try {
        action();
        reportSuccess(entryPoint);
        return true;
    } catch (const std::exception& error) {
        message = QString::fromUtf8(error.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    reportFailure(entryPoint, trigger, message);
    return false;
}

void reportFailure(const char* entryPoint, Trigger trigger, const QString& message)
{
    QHash<QByteArray, QString>& lastFailure = programState().lastFailure;
    const auto previous = lastFailure.constFind(entryPoint);
    const bool repeat = previous != lastFailure.constEnd() && *previous == message;
    lastFailure.insert(entryPoint, message);

    if (trigger == Trigger::Operator) {
        showErrorBox(message);
        return;
    }
    if (repeat)
        return;
    if (boxOpenOrWaiting())
        writeOut(errorBoxText(message)); // one box at a time: the stream alone tells
    else
        showErrorBox(message);
}

void reportSuccess(const char* entryPoint)
{
    programState().lastFailure.remove(entryPoint);
}
