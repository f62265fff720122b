#pragma once

#include "app/TForm1.h"
#include "fakes/FakeRigServer.h"
#include "fakes/RecordingBoxes.h"
#include "platform/VirtualClock.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <memory>

// The main window on a fake rig server, a virtual clock and recorded message boxes, with
// its settings file and working directory in a temporary folder. Program-wide state
// (RigSettings, CurrentPwr, the error guard's memory) starts fresh for every fixture.
//
//   FormFixture f;                      // no settings file: defaults
//   TForm1& form = f.create();          // runs the creation sequence
//   f.server->setValue("VfoAFreq", 14074000);
//   f.server->raiseStatusChange(1);
//   f.clock.advance(500);
class FormFixture {
public:
    FormFixture();
    ~FormFixture();
    FormFixture(const FormFixture&) = delete;
    FormFixture& operator=(const FormFixture&) = delete;

    // Write the settings file before create().
    void writeSettingsFile(const QByteArray& content);
    // Make the connection to the server fail at create().
    void failConnection() { m_connectionFails = true; }

    TForm1& create();
    // Runs the destruction sequence and releases the window (as at program end).
    void destroy();

    QString settingsPath() const;
    QString folder() const { return m_dir.path(); }

    VirtualClock clock;
    RecordingBoxes boxes;
    FakeRigServer* server = nullptr; // owned by the window's RigServer; null until create()
    std::unique_ptr<TForm1> form;

private:
    QTemporaryDir m_dir;
    QString m_previousWorkingDir;
    bool m_connectionFails = false;
};
