#pragma once

#include "rigserver/protocol/RigServerConfig.h"

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QStringList>

#include <memory>

// The rigctld this server starts (and the simulated rig behind it, for the default rig).
// Everything runs in the event loop: start() returns at once, the simulator's device path
// is read when it prints it, and rigctld follows. A rigctld found running is never ours.
//
// Both children die with the program, even when it is killed (a parent-death signal set in
// the child), and a pid file records our rigctld, so that one left behind by an earlier run
// that could not end it is recognised and replaced. rigctld's error output is read to tell
// why the rig is offline. Processes are ended without waiting for them: asked to end, and
// killed when they have not after a moment; a new rigctld waits until the old one is gone.
// The simulator ending by itself ends our rigctld too (it drives a device that is gone), so
// that both are started afresh.
class RigProcesses : public QObject {
    Q_OBJECT
public:
    explicit RigProcesses(QObject* parent = nullptr);
    ~RigProcesses() override;

    // rigctld on the PATH; empty when missing.
    static QString findRigctld();
    // kestrune-rigsim: next to the running program, in the build tree, or on the PATH.
    static QString findRigsim();

    // The simulator's dialect ("ts2000", ...) when the simulated rig stands in for the configured
    // one (a model it speaks, with no device); empty: rigctld drives the configured device.
    void setSimulatedRig(const QString& dialect) { m_simulatedRig = dialect; }

    // Whether start() has what it needs; why not otherwise.
    bool canStart(QString* why) const;
    void start(const RigServerConfig& config);
    // Ends both processes (the program is ending, or the settings changed), without waiting.
    void stop();
    // Ends our rigctld at once (it has stopped and keeps its port until killed), with the
    // reason to show; rigctldEnded follows.
    void killRigctld(const QString& why);

    bool rigctldRunning() const;
    // Our rigctld is stopped (SIGSTOP): it answers nothing, yet keeps its port.
    bool rigctldStopped() const;
    // A process asked to end is still running (its port may still be taken).
    bool ending() const;
    bool started() const { return m_started; }
    // What rigctld's error output last said is wrong, in words for the operator; empty when
    // it said nothing of use since the last clearProblem().
    const QString& problem() const { return m_problem; }
    void clearProblem() { m_problem.clear(); }

    // Where our rigctld for this address is recorded (in the runtime folder).
    static QString pidFilePath(const RigServerConfig& config);
    // Asks a rigctld that an earlier run of ours started for this address, and left running
    // after that run ended, to end. Returns its pid when there was one, else 0; the caller
    // waits until processGone(pid), killing it after a moment.
    static qint64 endLeftoverRigctld(const RigServerConfig& config);
    // Whether that process has ended (or the pid now belongs to a program other than rigctld).
    static bool rigctldGone(qint64 pid);

    // Tests point these at the programs they built.
    void setRigsimPath(const QString& path) { m_rigsimPath = path; }
    void setRigctldPath(const QString& path) { m_rigctldPath = path; }

signals:
    // rigctld has been started and should soon listen.
    void rigctldStarted();
    // Our rigctld ended by itself (or the simulated rig behind it did).
    void rigctldEnded();
    void problemChanged();

private:
    void startRigctld(const QString& devicePath);
    void readRigsimDevice();
    void readRigctldErrors();
    void rigctldFinished();
    void rigsimFinished();
    void setProblem(const QString& problem);
    void removePidFile(qint64 rigctldPid);
    // A child that could not be started or crashed: logged, and its problem for the status.
    void processFailed(const QString& name, QProcess::ProcessError error, const QString& errorText);
    QString rigsimPath() const;
    QString rigctldPath() const;
    std::unique_ptr<QProcess> childProcess();
    void endProcess(std::unique_ptr<QProcess>& process);

    RigServerConfig m_config;
    std::unique_ptr<QProcess> m_rigsim;
    std::unique_ptr<QProcess> m_rigctld;
    QString m_rigsimDevice;
    QString m_simulatedRig; // the dialect to start the simulator with; empty: no simulator
    QString m_rigsimName;   // the dialect the running simulator speaks
    QString m_rigctldDevice;
    // A rigctld waits to start until the one before it is gone.
    bool m_rigctldDeferred = false;
    QString m_rigsimPath;
    QString m_rigctldPath;
    QString m_problem;
    // The last lines rigctld wrote on its error output: its own words when it ends.
    QStringList m_lastErrorLines;
    // The last failure of a child written to the log, and when: a child that keeps failing as
    // it is started again is logged once a minute.
    QString m_failureLogged;
    QElapsedTimer m_sinceFailureLogged;
    QString m_pidFile;
    qint64 m_rigctldPid = 0;      // the one the pid file names
    bool m_rigctldKilled = false; // by us, on purpose
    bool m_started = false;
};
