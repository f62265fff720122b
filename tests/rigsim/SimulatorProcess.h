#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// One running kestrune-rigsim for a test, killed when it goes out of scope.
class SimulatorProcess {
public:
    ~SimulatorProcess();

    // Starts the simulator and reads the device path from its first line.
    bool start(const QStringList& arguments = {});
    QString device() const { return m_device; }

    // Sends one control line; returns the lines printed before its "ok", or the error line
    // ("<no answer>" when none came).
    QByteArray control(const QByteArray& line);

    // Closes the control pipe and waits for the simulator to end; true if it ended by itself.
    bool closeControlAndWait();

    QProcess& process() { return m_process; }

private:
    QByteArray readLine();

    QProcess m_process;
    QString m_device;
};
