#pragma once

#include <QString>
#include <QStringList>

// The rig server's own settings, kept in its own file (never the panel's). When nothing is
// configured the rig is the simulated transceiver behind rigctld's TS-2000 backend.
struct RigServerConfig {
    // The default rig: with no device, the simulated rig speaking the TS-2000's dialect.
    static constexpr int SimulatedRigModel = 2014;
    static constexpr int MinPollIntervalMs = 50;
    static constexpr int MaxPollIntervalMs = 10000;
    static constexpr int MaxFullPowerW = 100000;
    static constexpr int MaxRigModel = 999999;
    static constexpr int MaxSpeed = 10000000;

    // What the server does with the panel's power commands (its custom commands): sends them
    // to the rig as written, or reads each as a power query or set and answers it itself
    // through Hamlib's RF power level, for any rig whose backend can read and set it.
    enum class PowerCommands { Cat, Hamlib };

    int rigModel = SimulatedRigModel;
    QString device; // empty with the TS-2000 model: the simulated rig
    int speed = 0;  // serial speed in baud; 0: the backend's default
    QString host = QStringLiteral("127.0.0.1");
    int port = 4532;
    int pollIntervalMs = 500;
    bool startRigctld = true; // start rigctld when nothing answers at host:port
    PowerCommands power = PowerCommands::Cat;
    // With Hamlib's power level: the rig's full power in watts, used where Hamlib cannot
    // convert between the level and watts for this rig.
    int fullPowerW = 100;

    // Whether host is on this machine's loopback (localhost, 127.x.x.x, ::1): only there can
    // a rigctld of our own be started.
    bool hostIsLocal() const;
    // The address a rigctld of our own listens on: the configured loopback address itself
    // (127.0.0.2 stays 127.0.0.2), with localhost as 127.0.0.1.
    QString loopbackAddress() const;

    // How long a rigctld of our own may answer reads from Hamlib's cache (Hamlib's default
    // is 500 ms). At most half a poll interval, so that every poll reads the rig itself and a
    // change on the rig shows within one interval; reads repeated inside one poll round or
    // one write still come from the cache. A rigctld found running is shared with the
    // operator's other programs and keeps the cache its owner chose.
    int rigctldCacheTimeoutMs() const;

    // How long a rigctld of our own waits for each answer of the rig, and how often Hamlib asks
    // again after a wait ran out. A rig that answers within a second (one behind a Bluetooth
    // or network serial adapter) is then read reliably: Hamlib's backends often wait far less
    // (200 ms for the TS-2000, asking again up to ten times, so that late answers pile up and
    // are taken for the answers of later commands).
    static constexpr int RigReplyTimeoutMs = 1200;
    static constexpr int RigRetries = 1;

    // The arguments for a rigctld of our own on this rig: listening on the configured loopback
    // address only, the cache timeout and the waits above, and error messages on (the server reads them to
    // say why the rig is offline). Without VFO mode (-o), as the operator's other programs
    // expect of a rigctld they share: in VFO mode a client that names no VFO has its
    // commands misread (a frequency set is taken for a VFO name and lost). The server works
    // either way.
    QStringList rigctldArguments(const QString& devicePath) const;

    // ~/.config/kestrune/rigserver.ini (under XDG_CONFIG_HOME when it is an absolute path).
    static QString defaultPath();
    // Missing keys keep their defaults (a missing file gives the default rig). A value out of
    // range or of the wrong kind is refused, never clamped to a rig that is not the operator's,
    // and so is a file that cannot be read or is no regular file (a folder, a named pipe, a
    // device): then problem says what, naming each key and its value, and the result is the
    // defaults, which must not be used to start a rig. In section [rig]: power=cat|hamlib,
    // fullPowerW.
    static RigServerConfig load(const QString& path, QString* problem = nullptr);
    bool save(const QString& path) const;

    bool operator==(const RigServerConfig&) const = default;
};
