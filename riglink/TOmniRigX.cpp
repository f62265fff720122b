#include "riglink/TOmniRigX.h"

#include "riglink/RigError.h"

namespace {
OmniRigServerFactory& serverFactory()
{
    static OmniRigServerFactory factory;
    return factory;
}
} // namespace

TOmniRigX::TOmniRigX(QObject* owner) : QObject(owner) {}

TOmniRigX::~TOmniRigX() = default;

void TOmniRigX::setServerFactory(OmniRigServerFactory factory)
{
    serverFactory() = std::move(factory);
}

void TOmniRigX::Connect()
{
    if (m_server)
        return;
    if (!serverFactory())
        throw RigError("No rig-control server is registered");
    std::unique_ptr<OmniRigServer> server = serverFactory()();
    if (!server)
        throw RigError("The rig-control server could not be created");
    server->connectToServer();

    connect(server.get(), &OmniRigServer::visibleChange, this, &TOmniRigX::OnVisibleChange);
    connect(server.get(), &OmniRigServer::rigTypeChange, this, &TOmniRigX::OnRigTypeChange);
    connect(server.get(), &OmniRigServer::statusChange, this, &TOmniRigX::OnStatusChange);
    connect(server.get(), &OmniRigServer::paramsChange, this, &TOmniRigX::OnParamsChange);
    connect(server.get(), &OmniRigServer::customReply, this, &TOmniRigX::OnCustomReply);
    m_server = std::move(server);
}

OmniRigServer& TOmniRigX::connectedServer() const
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
