#include "app/CommandLine.h"
#include "app/TForm1.h"
#include "platform/AppTitle.h"
#include "platform/ErrorReporter.h"
#include "platform/FontRegistration.h"
#include "platform/ProgramState.h"
#include "platform/QtMessageBoxes.h"
#include "platform/QuitSignals.h"
#include "power/PowerController.h"
#include "rigserver/RigServerDialog.h"
#include "rigserver/RigctldTrace.h"
#include "settings/RigSettings.h"
#include "settings/SettingsLocation.h"
#include "settings/TForm2.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    // --help, --version and a mistyped option are answered before the application object
    // exists: no display is needed, no window opens.
    QString tracePath;
    if (const std::optional<int> exitCode = CommandLine::handle(argc, argv, &tracePath))
        return *exitCode;
    RigctldServer::Options serverOptions;
    if (!tracePath.isEmpty()) {
        serverOptions.trace = std::make_shared<RigctldTrace>(tracePath);
        if (!serverOptions.trace->isOpen()) {
            std::fprintf(stderr, "kestrune: cannot write the trace to %s: %s\n", qPrintable(tracePath),
                         qPrintable(serverOptions.trace->error()));
            return 1;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrune"));
    FontRegistration::installFontSubstitutes();

    QtMessageBoxes messageBoxes;
    programState().boxes = &messageBoxes;

    // A session's end (SIGTERM) or Ctrl+C closes the panel like "Exit", so the settings are
    // written; no box may hold that up: an open one closes, and what would have been shown
    // goes to the standard error stream. Listening starts before the window exists; the
    // request is carried out by the event loop, so one that comes during start-up is not lost.
    QuitSignals quitSignals;
    TForm1* form1 = nullptr;
    bool endedBySignal = false;
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &app, [&form1, &endedBySignal] {
        endedBySignal = true;
        sendBoxesToStandardError();
        if (form1)
            form1->close();
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });

    // The settings record of the run: loaded by the main window, edited in the dialog.
    TRigSettings rigSettings;
    form1 = new TForm1(
        rigSettings, [&serverOptions] { return createRigctldServer(serverOptions); }, settingsFilePath());
    messageBoxes.setPanel(form1);
    auto* form2 = new TForm2(rigSettings);
    form1->setSettingsDialog(form2);
    QObject::connect(form2, &TForm2::settingsApplied, form1, &TForm1::onSettingsApplied);

    form1->show();
    const int exitCode = QApplication::exec();
    // Nothing shows a box after the event loop: the end shows its own at once, unless a
    // signal asked for the end.
    if (endedBySignal)
        sendBoxesToStandardError();
    else
        showBoxesAtOnce();
    delete form2;
    delete form1;
    resetProgramState();
    return exitCode;
}
