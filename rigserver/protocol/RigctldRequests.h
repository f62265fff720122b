#pragma once

#include "rigserver/protocol/RigctldCommand.h"
#include "rigserver/protocol/RigctldReply.h"

#include <QtGlobal>

#include <functional>

// What the parts that read and write the rig (the drivers, the poller, the power commands) ask
// of the connection to rigctld: to send a request and hand its reply on, whether the link is
// ready and rigctld runs in VFO mode, and the link's clock. The connection implements it;
// tests put tables of replies behind it.
class RigctldRequests {
public:
    using ReplyHandler = std::function<void(const RigctldReply&)>;

    // Queues a request; handler (may be empty) gets its reply. A request still waiting when
    // the connection is lost gets none. Only while ready. Returns the request's id, which
    // grows with every request.
    virtual quint64 send(const RigctldCommand& command, ReplyHandler handler) = 0;
    // Connected, and the VFO mode and the rig model are known.
    virtual bool ready() const = 0;
    virtual bool vfoMode() const = 0;
    virtual qint64 nowMs() const = 0;

protected:
    ~RigctldRequests() = default;
};
