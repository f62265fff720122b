#pragma once

#include "rigserver/drivers/PollRound.h"

#include <QtGlobal>

#include <functional>

struct RigctldCommand;
struct RigctldReply;

// What a driver's poll round asks of the poller.
class PollRequests {
public:
    using Take = std::function<void(PollRound&, const RigctldReply&)>;
    // Sends a request of the round; take gets its reply while the round is still open.
    virtual quint64 ask(const RigctldCommand& command, Take take) = 0;
    // The rig answered (whatever the round makes of the answer).
    virtual void heard() = 0;
    // The round cannot be used. Why, from rigctld's error code; when rigctld reports no error
    // the rig's answer was not what was asked, and the rig counts as not answering.
    virtual void fail(PollRound& round, const RigctldReply& reply, bool garbledWhenOk = false) = 0;

protected:
    ~PollRequests() = default;
};
