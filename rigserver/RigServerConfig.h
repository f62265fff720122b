#pragma once

#include <QString>
#include <QStringList>

// The rig server's own settings, kept in its own file (never the panel's). When nothing is
// configured the rig is the simulated transceiver behind rigctld's TS-2000 backend.
struct RigServerConfig {
    static constexpr int SimulatedRigModel = 2014;
    static constexpr int MinPollIntervalMs = 50;
    static constexpr int MaxPollIntervalMs = 10000;

    int rigModel = SimulatedRigModel;
    QString device;          // empty with the TS-2000 model: the simulated rig
    int speed = 0;           // serial speed in baud; 0: the backend's default
    QString host = QStringLiteral("127.0.0.1");
    int port = 4532;
    int pollIntervalMs = 500;
    bool startRigctld = true; // start rigctld when nothing answers at host:port

    bool usesSimulatedRig() const { return rigModel == SimulatedRigModel && device.isEmpty(); }
    bool hostIsLocal() const;

    // The arguments for a rigctld of our own on this rig: VFO mode on, loopback only.
    QStringList rigctldArguments(const QString& devicePath) const;

    // ~/.config/kestrune/rigserver.ini (under XDG_CONFIG_HOME when set).
    static QString defaultPath();
    // Missing or unreadable values keep their defaults; out-of-range ones are clamped.
    static RigServerConfig load(const QString& path);
    bool save(const QString& path) const;

    bool operator==(const RigServerConfig&) const = default;
};
