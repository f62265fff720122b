#pragma once

#include "rigserver/RigServerConfig.h"

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>

#include <memory>

// The rigctld this server starts (and the simulated rig behind it, for the default rig).
// Everything runs in the event loop: start() returns at once, the simulator's device path
// is read when it prints it, and rigctld follows. A rigctld found running is never ours.
//
// Both children die with the program, even when it is killed (a parent-death signal set in
// the child), and a pid file records our rigctld, so that one left behind by an earlier run
// that could not end it is recognised and replaced. rigctld's error output is read to tell
// why the rig is offline.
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
    // What rigctld's error output last said is wrong, in words for the operator; empty when
    // it said nothing of use since the last clearProblem().
    const QString& problem() const { return m_problem; }
    void clearProblem() { m_problem.clear(); }

    // Where our rigctld for this address is recorded (in the runtime folder).
    static QString pidFilePath(const RigServerConfig& config);
    // Ends a rigctld that an earlier run of ours started for this address and left running
    // after that run ended. Returns true when there was one.
    static bool endLeftoverRigctld(const RigServerConfig& config);

    // Tests point these at the programs they built.
    void setRigsimPath(const QString& path) { m_rigsimPath = path; }
    void setRigctldPath(const QString& path) { m_rigctldPath = path; }

signals:
    // rigctld has been started and should soon listen.
    void rigctldStarted();
    // Our rigctld ended by itself.
    void rigctldEnded();
    void problemChanged();

private:
    void startRigctld(const QString& devicePath);
    void readRigsimDevice();
    void readRigctldErrors();
    void rigctldFinished();
    // A child that could not be started or crashed: logged, and its problem for the status.
    void processFailed(const QString& name, QProcess::ProcessError error, const QString& errorText);
    QString rigsimPath() const;
    QString rigctldPath() const;
    static std::unique_ptr<QProcess> childProcess();
    static void endProcess(std::unique_ptr<QProcess>& process);

    RigServerConfig m_config;
    std::unique_ptr<QProcess> m_rigsim;
    std::unique_ptr<QProcess> m_rigctld;
    QString m_rigsimDevice;
    QString m_rigctldDevice;
    QString m_rigsimPath;
    QString m_rigctldPath;
    QString m_problem;
    // The last failure of a child written to the log, and when: a child that keeps failing as
    // it is started again is logged once a minute.
    QString m_failureLogged;
    QElapsedTimer m_sinceFailureLogged;
    QString m_pidFile;
    bool m_started = false;
};
