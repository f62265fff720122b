#pragma once

#include "platform/ByteArrayVariant.h"

#include <QString>

#include <cstdint>

// One rig of the rig-control server. Every call returns at once: reads give the server's
// latest known values, writes and custom commands are queued and sent without waiting.
// A failing call raises RigError with the server's text.
class IRigX {
public:
    virtual ~IRigX() = default;

    virtual std::int32_t VfoAFreq() = 0;
    virtual void SetVfoAFreq(std::int32_t hz) = 0;
    virtual std::int32_t VfoBFreq() = 0;
    virtual void SetVfoBFreq(std::int32_t hz) = 0;
    virtual std::int32_t VfoState() = 0;
    virtual void SetVfoState(std::int32_t state) = 0;
    virtual std::int32_t SplitState() = 0;
    virtual void SetSplitState(std::int32_t state) = 0;
    virtual std::int32_t RigMode() = 0;
    virtual void SetRigMode(std::int32_t mode) = 0;

    // Whether the rig answers (RigStatus values), and when it does not, why, in words an
    // operator can act on ("Nothing answers at 127.0.0.1:4532").
    virtual std::int32_t Status() = 0;
    virtual QString StatusStr() = 0;

    // Sends raw CAT bytes to the rig. The answer, if any, comes later as OnCustomReply.
    // replyLength: the reply length the rig is expected to send (0: use replyEnd);
    // replyEnd: the bytes that end the reply (empty: use replyLength).
    virtual void SendRigCommand(const ByteArrayVariant& command, std::int32_t replyLength,
                                const ByteArrayVariant& replyEnd) = 0;
};
