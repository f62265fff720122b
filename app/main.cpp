#include "app/CommandLine.h"
#include "app/PlatformChoice.h"
#include "app/RigServerFactory.h"
#include "app/TForm1.h"
#include "platform/AppTitle.h"
#include "platform/ErrorReporter.h"
#include "platform/FontRegistration.h"
#include "platform/ProgramState.h"
#include "platform/QtMessageBoxes.h"
#include "platform/QuitSignals.h"
#include "power/PowerController.h"
#include "rigserver/connection/RigctldTrace.h"
#include "settings/RigSettings.h"
#include "settings/SettingsLocation.h"
#include "settings/TForm2.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <utility>

namespace {

QString g_program;
PlatformChoice::DisplayEnvironment g_displayEnvironment;
QtMessageHandler g_previousHandler = nullptr;

void printError(const QString& text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// While the application object connects to the display, a display that cannot be opened is
// a fatal error to Qt, which would abort the program: say what happened and end with 1.
void reportDisplayFailure(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        g_previousHandler(type, context, message);
        return;
    }
    printError(message);
    printError(PlatformChoice::noDisplayMessage(g_program, g_displayEnvironment));
    ::_exit(1);
}

// The panel while the event loop runs. Qt ends the program with exit() from inside the loop
// when the connection to the X server breaks, as at the end of a desktop session: the panel
// then still exists, and its end runs here, so the settings are written and the rig link
// ends (and with it the rigctld the panel started, and its pid file).
TForm1* g_runningPanel = nullptr;

void endPanelAtExit()
{
    if (TForm1* panel = std::exchange(g_runningPanel, nullptr)) {
        sendBoxesToStandardError(); // no display is left to show a box on
        panel->endSession();
    }
}

} // namespace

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

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    g_program = QFileInfo(arguments.value(0, QStringLiteral("kestrune"))).fileName();
    g_displayEnvironment = PlatformChoice::DisplayEnvironment::current();
    const PlatformChoice::Outcome platform = PlatformChoice::decide(g_displayEnvironment, arguments);
    if (platform == PlatformChoice::Outcome::NoDisplay) {
        printError(PlatformChoice::noDisplayMessage(g_program, g_displayEnvironment));
        return 1;
    }
    if (const QByteArray plugin = PlatformChoice::platformFor(platform); !plugin.isEmpty())
        qputenv("QT_QPA_PLATFORM", plugin);

    g_previousHandler = qInstallMessageHandler(reportDisplayFailure);
    QApplication app(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    QApplication::setApplicationName(QStringLiteral("Kestrune"));
    FontRegistration::installFontSubstitutes();
    const bool placeReadsBack = PlatformChoice::placeReadsBack(QGuiApplication::platformName());

    QtMessageBoxes messageBoxes;
    programState().boxes = &messageBoxes;

    // A session's end (SIGTERM), a closed terminal (SIGHUP) or Ctrl+C closes the panel like
    // "Exit", so the settings are written; no box may hold that up: an open one closes, and
    // what would have been shown goes to the standard error stream. Listening starts before
    // the window exists; the request is carried out by the event loop, so one that comes
    // during start-up is not lost.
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
    // The rig server's window belongs to the panel, so a window manager keeps it above it.
    const auto serverFactory = [&form1, &serverOptions] {
        return createRigctldServer(serverOptions, [&form1]() -> QWidget* { return form1; });
    };
    form1 = new TForm1(rigSettings, serverFactory, settingsFilePath());
    form1->setPlaceReadsBack(placeReadsBack);
    messageBoxes.setPanel(form1);
    // The dialog belongs to the panel (and goes with it), so it opens above it.
    auto* form2 = new TForm2(rigSettings, form1);
    form1->setSettingsDialog(form2);
    QObject::connect(form2, &TForm2::settingsApplied, form1, &TForm1::onSettingsApplied);

    // What the start has to say ("rigctld is not installed", a power value that is no
    // integer) is read before the panel shows; a start that ends the program shows no panel.
    showPendingBoxes();
    int loopStatus = 0;
    if (!form1->closeRequested()) {
        form1->show();
        if (!placeReadsBack)
            printError(g_program + QStringLiteral(": ") + PlatformChoice::nativeWaylandNotice());
        g_runningPanel = form1;
        std::atexit(endPanelAtExit);
        loopStatus = QApplication::exec();
        g_runningPanel = nullptr;
    }

    // Nothing shows a box after the event loop: the end shows its own at once, unless a
    // signal asked for the end. The timers and the rig link stop before the settings are
    // written and a failure is shown.
    if (endedBySignal)
        sendBoxesToStandardError();
    else
        showBoxesAtOnce();
    const bool saved = form1->endSession();
    delete form1; // and the settings dialog with it
    resetProgramState();
    return saved ? loopStatus : 1;
}
