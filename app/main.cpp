#include "app/TForm1.h"
#include "platform/AppTitle.h"
#include "platform/ErrorReporter.h"
#include "platform/FontRegistration.h"
#include "platform/ProgramState.h"
#include "platform/QtMessageBoxes.h"
#include "platform/QuitSignals.h"
#include "power/PowerController.h"
#include "rigserver/RigctldServer.h"
#include "settings/RigSettings.h"
#include "settings/SettingsFile.h"
#include "settings/TForm2.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrune"));
    FontRegistration::installFontSubstitutes();

    QtMessageBoxes messageBoxes;
    programState().boxes = &messageBoxes;

    // A session's end (SIGTERM) or Ctrl+C closes the panel like "Exit", so the settings
    // are written. Listening starts before the window exists, so a signal that comes during
    // start-up is not fatal either.
    QuitSignals quitSignals;
    TForm1* form1 = nullptr;
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &app, [&form1] {
        if (form1)
            form1->close();
        else
            QCoreApplication::quit();
    });

    // The settings record of the run: loaded by the main window, edited in the dialog.
    TRigSettings rigSettings;
    form1 = new TForm1(rigSettings, &createRigctldServer, settingsFilePath());
    auto* form2 = new TForm2(rigSettings);
    form1->setSettingsDialog(form2);
    QObject::connect(form2, &TForm2::settingsApplied, form1,
                     [form1] { runGuarded("UpdatePwrBar", [form1] { form1->power().UpdatePwrBar(); }); });

    form1->show();
    const int exitCode = QApplication::exec();
    delete form2;
    delete form1;
    resetProgramState();
    return exitCode;
}
