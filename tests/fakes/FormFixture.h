#pragma once

#include "app/TForm1.h"
#include "fakes/FakeRigServer.h"
#include "fakes/RecordingBoxes.h"
#include "settings/RigSettings.h"
#include "support/VirtualClock.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <memory>

class ClickableLabel;
class QAction;
class QProgressBar;
class QPushButton;
class Timer;

// The main window on a fake rig server, a virtual clock and recorded message boxes, with
// its settings file and working directory in a temporary folder. The program-wide state
// starts fresh for every fixture and is reset when it ends.
//
//   FormFixture f;                      // no settings file: defaults
//   TForm1& form = f.create();          // runs the creation sequence
//   f.server->setValue("VfoAFreq", 14074000);
//   f.server->raiseStatusChange(1);
//   f.clock.advance(500);
//   label(form, "Label2")->text();
class FormFixture {
public:
    FormFixture();
    ~FormFixture();
    FormFixture(const FormFixture&) = delete;
    FormFixture& operator=(const FormFixture&) = delete;

    // Write the settings file before create().
    void writeSettingsFile(const QByteArray& content);
    // Make the connection to the server fail at create(), with this error.
    void
    failConnection(const QString& error = QStringLiteral("rigctld is not installed (Debian package libhamlib-utils)"))
    {
        m_connectionError = error;
    }

    TForm1& create();
    // Runs the destruction sequence and releases the window (as at program end).
    void destroy();

    QString settingsPath() const;
    QString folder() const { return m_dir.path(); }

    TRigSettings RigSettings; // the run's settings record, as main() holds it
    VirtualClock clock;
    RecordingBoxes boxes;
    FakeRigServer* server = nullptr; // owned by the window's RigServer; null until create()
    std::unique_ptr<TForm1> form;

private:
    QTemporaryDir m_dir;
    QString m_previousWorkingDir;
    QString m_connectionError;
};

// The main window's controls by their names. When there is none the test fails, naming the
// control, and gets a hidden stand-in to run on with.
ClickableLabel* label(const QWidget& window, const char* name);
QPushButton* button(const QWidget& window, const char* name);
Timer* timer(const QWidget& window, const char* name);
QProgressBar* powerBar(const QWidget& window);
QAction* menuItem(const QWidget& window, const char* name);
