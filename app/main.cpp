#include "app/CommandLine.h"
#include "app/TForm1.h"
#include "platform/AppTitle.h"
#include "platform/ErrorReporter.h"
#include "platform/FontRegistration.h"
#include "platform/QtMessageBoxes.h"
#include "platform/QuitSignals.h"
#include "riglink/TOmniRigX.h"
#include "rigserver/RigctldServer.h"
#include "settings/TForm2.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // --help, --version and a mistyped option are answered before the application object
    // exists: no display is needed, no window opens.
    if (const std::optional<int> exitCode = CommandLine::handle(argc, argv))
        return *exitCode;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrune"));
    FontRegistration::installFontSubstitutes();

    QtMessageBoxes messageBoxes;
    MessageBoxes::setCurrent(&messageBoxes);

    TOmniRigX::setServerFactory(&createRigctldServer);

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

    form1 = new TForm1;
    auto* form2 = new TForm2(form1);
    form1->setSettingsDialog(form2);

    form1->show();
    const int exitCode = QApplication::exec();
    delete form2;
    delete form1;
    MessageBoxes::setCurrent(nullptr);
    return exitCode;
}
