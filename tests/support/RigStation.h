#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// A free TCP port on loopback (taken by binding port 0 for a moment).
int freeLoopbackPort();
// Whether something accepts connections on that loopback address and port.
bool loopbackPortListens(int port, const QString& address = QStringLiteral("127.0.0.1"));
// One request to the rigctld on that loopback port, on a connection of its own, in rigctld's
// extended form (";l RFPOWER"): its reply lines up to and including "RPRT n" (empty when none
// came within 5 s).
QByteArray askRigctld(int port, const QByteArray& request);
// The fields of such a reply, its echo first ("get_level: RFPOWER", "0.400000", "RPRT 0").
// rigctld 4.5 keeps the separator of its extended replies in one variable for all its clients,
// so while another client talks to it a reply may come with newlines between its fields.
QList<QByteArray> rigctldFields(const QByteArray& reply);

// The one driver of the simulated rig for the tests: kestrune-rigsim on a pseudo-terminal,
// driven through its control lines, and on request rigctld in front of it on a free loopback
// port. Both processes are stopped when it goes out of scope.
class RigStation {
public:
    // logPath: where the simulator logs every command it receives (empty: no log).
    explicit RigStation(const QString& rigsimPath, const QString& logPath = QString(),
                        const QStringList& simulatorArguments = QStringList());
    ~RigStation();
    RigStation(const RigStation&) = delete;
    RigStation& operator=(const RigStation&) = delete;

    // False when the simulator did not start.
    bool ready() const { return !m_device.isEmpty(); }
    // The simulator's pseudo-terminal.
    const QString& device() const { return m_device; }

    static constexpr int dummyRigModel = 1;

    // Starts rigctld with the arguments the rig server gives a rigctld of its own (for this
    // poll interval), or in VFO mode (-o) as an operator may run it. Any model but rigctld's
    // dummy rig (1) drives the simulator: 2014 the TS-2000 (the default), 3073 the IC-7300
    // (--rig ic7300), 1035 the FT-991A (--rig ft991a). True once it listens.
    bool startRigctld(int model = 2014, int pollIntervalMs = 500, bool vfoMode = false);
    void stopRigctld();
    // One request to the rigctld in front of the simulator (see ::askRigctld).
    QByteArray askRigctld(const QByteArray& request) const { return ::askRigctld(port, request); }
    bool rigctldRunning() const { return m_rigctld && m_rigctld->state() == QProcess::Running; }

    // One control line to the simulator; its answer lines up to and including "ok" or
    // "error: ..." (empty when none came within 5 s).
    QByteArray control(const QByteArray& line);
    // Whether the simulator took the line ("ok").
    bool controlOk(const QByteArray& line) { return control(line).endsWith("ok\n"); }
    // "freq-a=14074000 freq-b=14076000 rx=a tx=a mode-a=2 mode-b=2 power=050 data-a=0 data-b=0 ptt=0"
    QByteArray state();
    // Everything the simulated rig received so far, each command followed by a newline.
    QByteArray log() const;

    // Closes the control pipe and waits for the simulator to end; true if it ended by itself.
    bool closeControlAndWait();
    QProcess& simulator() { return m_sim; }

    int port = 0;

private:
    QString m_logPath;
    QProcess m_sim;
    QString m_device;
    std::unique_ptr<QProcess> m_rigctld;
};
