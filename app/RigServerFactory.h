#pragma once

#include "rigserver/server/RigctldServer.h"

#include <functional>
#include <memory>

class QWidget;

// The rigctld server with its settings window (the program's rig-control server; tests pass
// their own options). windowOwner gives the window the settings window belongs to, when it is
// first opened, so a window manager keeps it above that window.
std::unique_ptr<RigControlServer> createRigctldServer(RigctldServer::Options options = {},
                                                      std::function<QWidget*()> windowOwner = {});
