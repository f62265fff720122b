#pragma once

#include "riglink/RigControlServer.h"
#include "riglink/Vfo.h"
#include "rigserver/protocol/RigCache.h"
#include "rigserver/protocol/RigServerConfig.h"
#include "rigserver/protocol/RigSnapshot.h"
#include "rigserver/server/RigAccess.h"
#include "rigserver/server/RigServerSettings.h"
#include "rigserver/server/RigServerWindow.h"

#include <QTimer>

#include <memory>

class CustomCommands;
class RigDriver;
class RigPoller;
class RigProcesses;
class RigWriter;
class RigctldConnection;
class RigctldRig;
class RigctldTrace;

// The rig-control server on Hamlib's rigctld, made of parts named for what they do:
// RigctldConnection (connection and processes: RigProcesses), the rig's driver chosen from the model
// rigctld drives (RigDriver: the dialect's reads and writes), RigPoller (poll rounds),
// RigWriter (writes), CustomCommands, and the cache they share (RigCache), which the server
// owns. Rig 1 (RigctldRig) and the settings window reach the server through the narrow
// RigAccess and RigServerSettings. All of it runs in the event loop (no threads, no waits);
// every call returns at once.
//
// Its promises to the panel:
// - Reads return the cache: the values the rig last reported, with writes laid over them until
//   the rig has been read after them (quick steps add up). After "Apply" or a reconnect the
//   last values stay (Status says offline) until fresh ones arrive.
// - Every event (statusChange, paramsChange, customReply, visibleChange, rigTypeChange) is
//   raised from the event loop after the call or socket read that caused it has returned.
//   paramsChange comes only for values the rig reported; statusChange whenever Status() or
//   statusText() changes.
// - The SplitState write means, for every rig: 0x8000 = transmit on VFO B, 0x10000 = transmit
//   on VFO A; split is on when the transmitting VFO differs from the receiving one. So the
//   panel's "send inverted" rule for VFO B (its default) is right with this server on every
//   rig. A VfoState select (2048, 4096) chooses the receiving VFO, keeps split as it is, and
//   always reaches the rig.
// - The mode is written back exactly as read (every Hamlib mode); 0, a mode that could not be
//   read, is not written.
// - The rig is offline when nothing has answered for about 3 s (a slow rig is not offline), or
//   at once when rigctld goes away. Writes then raise RigError("Rig is not responding"), and
//   so do custom commands; while the server is still connecting (the first few seconds after
//   Connect or "Apply") a custom command waits and goes out when the link is ready.
// - rigctld going away never brings another rig in its place: a rigctld of our own (and the
//   simulated rig behind it) is started again with a back-off, while one the server did not
//   start is waited for, offline, with the last values kept. A rigserver.ini that is refused
//   (values out of range, no regular file) starts and uses no rig; statusText() says why.
// - With power commands handled through Hamlib (power=hamlib in rigserver.ini), every custom
//   command is a power query or set (RfPowerCommand), answered by the server itself through
//   Hamlib's RF power level (HamlibPower) with a customReply framed like the query; a command
//   of another shape raises RigError before anything is sent.
class RigctldServer : public RigControlServer, public RigAccess, public RigServerSettings {
    Q_OBJECT
public:
    struct Options {
        QString configPath = RigServerConfig::defaultPath();
        QString rigsimPath;                   // empty: look next to the program, in the build tree, on the PATH
        QString rigctldPath;                  // empty: the PATH
        RigServerWindowFactory windowFactory; // empty: the server has no settings window
        std::shared_ptr<RigctldTrace> trace;  // null: the conversation with rigctld is not written
    };
    // How long after Connect or "Apply" the server counts as connecting.
    static constexpr int ConnectingMs = 3000;

    RigctldServer();
    explicit RigctldServer(const Options& options);
    ~RigctldServer() override;

    void connectToServer() override;

    std::shared_ptr<IRigX> FirstRig() override;
    bool ServerDialogVisible() override;
    void SetServerDialogVisible(bool visible) override;

    // What the reads return now.
    RigSnapshot snapshot() const override;
    bool online() const;
    bool connecting() const;
    // IRigX's Status() and StatusStr().
    std::int32_t status() const override;
    QString statusText() const override;
    bool ownsRigctld() const;
    const RigServerConfig& config() const override { return m_config; }
    const QString& configPath() const { return m_options.configPath; }

    // Applies new settings at once: saves them, reconnects (restarting the rigctld we own),
    // and raises rigTypeChange(1) and statusChange(1). Returns why the settings file could not
    // be written (the settings are applied all the same), or an empty text.
    QString applyConfig(const RigServerConfig& config) override;
    // The settings window tells the server it was shown or hidden.
    void windowVisibilityChanged() override;
    bool takesPowerCommandsAsWritten(int hamlibModel) const override;

    // What RigctldRig forwards.
    void writeFreq(Vfo vfo, std::int32_t freqHz) override;
    void writeVfoState(std::int32_t state) override;
    void writeSplitState(std::int32_t state) override;
    void writeRigMode(std::int32_t mode) override;
    void sendRigCommand(const ByteArrayVariant& command, std::int32_t replyLength,
                        const ByteArrayVariant& replyEnd) override;

private:
    // Opens the connection with the settings, the simulated rig standing in where it can.
    QString openConnection();
    void linkReady();
    void startDriver(std::unique_ptr<RigDriver> driver);
    void requireOnline() const;
    void refreshStatus();
    void post(std::function<void()> event);

    Options m_options;
    RigServerConfig m_config;
    std::unique_ptr<RigProcesses> m_processes;
    std::unique_ptr<RigctldConnection> m_connection;
    RigCache m_cache;
    std::unique_ptr<RigDriver> m_driver; // chosen each time the link becomes ready
    std::unique_ptr<RigPoller> m_poller;
    std::unique_ptr<RigWriter> m_writer;
    std::unique_ptr<CustomCommands> m_custom;
    std::shared_ptr<RigctldRig> m_rig;
    std::unique_ptr<RigServerWindow> m_window;
    QTimer m_connectingTimer;
    qint64 m_connectingUntilMs = 0;
    std::int32_t m_announcedStatus = -1;
    QString m_announcedText;
    // Why the settings file was refused; the server then stays offline until "Apply".
    QString m_configProblem;
    QString m_unsupported; // why the rig behind the link cannot be served; empty when it can
};
