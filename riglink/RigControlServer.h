#pragma once

#include "platform/ByteArrayVariant.h"
#include "riglink/IOmniRigX.h"

#include <QObject>

#include <functional>
#include <memory>

// What a rig-control server implementation provides to the binding (TOmniRigX): the calls
// of IOmniRigX, a way to connect, and the server's events. Events are always emitted from
// the event loop, never from inside one of the server's own calls.
class RigControlServer : public QObject, public IOmniRigX {
    Q_OBJECT
public:
    using QObject::QObject;

    // Attaches to the running server, or starts one. Decides quickly and never waits for a
    // rig; the rest of the connection completes in the event loop. Raises RigError when no
    // server runs or can be started.
    virtual void connectToServer() = 0;

signals:
    void visibleChange();
    void rigTypeChange(int rigNumber);
    void statusChange(int rigNumber);
    void paramsChange(int rigNumber, int params);
    void customReply(int rigNumber, const ByteArrayVariant& command, const ByteArrayVariant& reply);
};

using RigControlServerFactory = std::function<std::unique_ptr<RigControlServer>()>;
