/*
 * Holds the link to one rig-control server. Connect() builds it once through the factory and
 * relays its five events as this object's signals. Each IOmniRigX call is passed on to that server
 * and raises RigError until a Connect() has succeeded.
 */
#include "riglink/TOmniRigX.h"

#include "riglink/RigError.h"

TOmniRigX::TOmniRigX(RigControlServerFactory serverFactory, QObject* owner)
    : QObject(owner), m_serverFactory(std::move(serverFactory))
{
}

TOmniRigX::~TOmniRigX() = default;

void TOmniRigX::Connect()
{
    // A later Connect() after a success does nothing, keeping the first server and its
    // connections.
    if (m_server)
        return;
    if (!m_serverFactory)
        throw RigError("No rig-control server is registered");
    std::unique_ptr<RigControlServer> server = m_serverFactory();
    if (!server)
        throw RigError("The rig-control server could not be created");
    // If this throws, the new server dies with its local pointer and m_server stays empty, so
    // Connect() can be tried again.
    server->connectToServer();

    connect(server.get(), &RigControlServer::visibleChange, this, &TOmniRigX::OnVisibleChange);
    connect(server.get(), &RigControlServer::rigTypeChange, this, &TOmniRigX::OnRigTypeChange);
    connect(server.get(), &RigControlServer::statusChange, this, &TOmniRigX::OnStatusChange);
    connect(server.get(), &RigControlServer::paramsChange, this, &TOmniRigX::OnParamsChange);
    connect(server.get(), &RigControlServer::customReply, this, &TOmniRigX::OnCustomReply);
    m_server = std::move(server);
}

RigControlServer& TOmniRigX::connectedServer() const
{
    if (!m_server)
        throw RigError("Not connected to the rig-control server");
    return *m_server;
}

std::shared_ptr<IRigX> TOmniRigX::FirstRig()
{
    return connectedServer().FirstRig();
}

bool TOmniRigX::ServerDialogVisible()
{
    return connectedServer().ServerDialogVisible();
}

void TOmniRigX::SetServerDialogVisible(bool visible)
{
    connectedServer().SetServerDialogVisible(visible);
}
