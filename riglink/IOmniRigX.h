#pragma once

#include "riglink/IRigX.h"

#include <memory>

// The rig-control server as the panel sees it. Failing calls raise RigError.
class IOmniRigX {
public:
    virtual ~IOmniRigX() = default;

    // Rig 1, fetched anew for each operation.
    virtual std::shared_ptr<IRigX> FirstRig() = 0;

    virtual bool ServerDialogVisible() = 0;
    // Written true, shows the server's own settings window.
    virtual void SetServerDialogVisible(bool visible) = 0;
};
