#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <memory>

// A free TCP port on loopback (taken by binding port 0 for a moment).
int freeLoopbackPort();
// Whether something accepts connections on that loopback port.
bool loopbackPortListens(int port);

// kestrune-rigsim on a pseudo-terminal with rigctld (TS-2000 backend, VFO mode) in front of
// it on a free loopback port, for tests that need a real rig link. Both processes are
// stopped when it goes out of scope.
class RigStation {
public:
    RigStation(const QString& rigsimPath, const QString& logPath);
    ~RigStation();
    RigStation(const RigStation&) = delete;
    RigStation& operator=(const RigStation&) = delete;

    // False when the simulator did not start.
    bool ready() const { return !m_device.isEmpty(); }
    // Starts rigctld with the arguments the rig server gives a rigctld of its own (for this
    // poll interval). Model 2014 drives the simulator; 1 is rigctld's dummy rig. True once
    // it listens.
    bool startRigctld(int model = 2014, int pollIntervalMs = 500);
    void stopRigctld();
    bool rigctldRunning() const { return m_rigctld && m_rigctld->state() == QProcess::Running; }

    // One control line to the simulator; its answer lines up to "ok" or "error: ...".
    QByteArray control(const QByteArray& line);
    QByteArray state() { return control("state"); }
    // Everything the simulated rig received so far, each command followed by a newline.
    QByteArray log() const;

    int port = 0;

private:
    QString m_logPath;
    QProcess m_sim;
    QString m_device;
    std::unique_ptr<QProcess> m_rigctld;
};
