#pragma once

#include "platform/ByteArrayVariant.h"
#include "riglink/IOmniRigX.h"
#include "riglink/RigControlServer.h"

#include <QObject>

#include <memory>

// The component that holds the panel's link to the rig-control server. It is owned by the
// main window; Connect() creates the server through the factory it was given (the program
// gives the rigctld server's, tests a fake's) and relays the server's events.
// Calls made before a successful Connect() raise RigError.
class TOmniRigX : public QObject, public IOmniRigX {
    Q_OBJECT
public:
    TOmniRigX(RigControlServerFactory serverFactory, QObject* owner);
    ~TOmniRigX() override;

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

    RigControlServerFactory m_serverFactory;
    std::unique_ptr<RigControlServer> m_server;
};
