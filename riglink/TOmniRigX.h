#pragma once

#include "platform/ByteArrayVariant.h"
#include "riglink/IOmniRigX.h"
#include "riglink/RigControlServer.h"

#include <QObject>

#include <memory>

// The component that holds the panel's link to the rig-control server. It is owned by the
// main window; Connect() creates the server through the registered factory (the program
// registers the rigctld server, tests a fake) and relays the server's events.
// Calls made before a successful Connect() raise RigError.
class TOmniRigX : public QObject, public IOmniRigX {
    Q_OBJECT
public:
    explicit TOmniRigX(QObject* owner);
    ~TOmniRigX() override;

    // The factory Connect() uses to reach a server (like the registration of a server class).
    static void setServerFactory(RigControlServerFactory factory);

    void Connect();

    std::shared_ptr<IRigX> FirstRig() override;
    bool ServerDialogVisible() override;
    void SetServerDialogVisible(bool visible) override;

    // The connected server, or nullptr.
    RigControlServer* server() const { return m_server.get(); }

signals:
    void OnVisibleChange();
    void OnRigTypeChange(int RigNumber);
    void OnStatusChange(int RigNumber);
    void OnParamsChange(int RigNumber, int Params);
    void OnCustomReply(int RigNumber, const ByteArrayVariant& Command, const ByteArrayVariant& Reply);

private:
    RigControlServer& connectedServer() const;

    std::unique_ptr<RigControlServer> m_server;
};
