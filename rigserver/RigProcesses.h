#pragma once

#include "rigserver/RigServerConfig.h"

#include <QObject>
#include <QProcess>

#include <memory>

// The rigctld this server started (and the simulated rig behind it, for the default rig).
// Everything runs in the event loop: start() returns at once, the simulator's device path
// is read when it prints it, and rigctld follows. A rigctld found running is never ours.
class RigProcesses : public QObject {
    Q_OBJECT
public:
    explicit RigProcesses(QObject* parent = nullptr);
    ~RigProcesses() override;

    // rigctld on the PATH; empty when missing.
    static QString findRigctld();
    // kestrune-rigsim: next to the running program, in the build tree, or on the PATH.
    static QString findRigsim();

    // Whether start() has what it needs; why not otherwise.
    bool canStart(const RigServerConfig& config, QString* why) const;
    void start(const RigServerConfig& config);
    // Ends both processes (the program is ending, or the settings changed).
    void stop();

    bool rigctldRunning() const;
    bool started() const { return m_started; }

    // Tests point these at the programs they built.
    void setRigsimPath(const QString& path) { m_rigsimPath = path; }
    void setRigctldPath(const QString& path) { m_rigctldPath = path; }

signals:
    // rigctld has been started and should soon listen.
    void rigctldStarted();

private:
    void startRigctld(const QString& devicePath);
    void readRigsimDevice();
    QString rigsimPath() const;
    QString rigctldPath() const;
    static void endProcess(std::unique_ptr<QProcess>& process);

    RigServerConfig m_config;
    std::unique_ptr<QProcess> m_rigsim;
    std::unique_ptr<QProcess> m_rigctld;
    QString m_rigsimDevice;
    QString m_rigsimPath;
    QString m_rigctldPath;
    bool m_started = false;
};
