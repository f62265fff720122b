#pragma once

#include "platform/ByteArrayVariant.h"
#include "riglink/Vfo.h"
#include "rigserver/protocol/RigSnapshot.h"

#include <QString>

#include <cstdint>

// What rig 1 reads and writes through the server: the cache's values and status, and the
// writes and custom commands the server checks and queues. Each call returns at once; a
// write that cannot be made raises RigError.
class RigAccess {
public:
    virtual RigSnapshot snapshot() const = 0;
    virtual std::int32_t status() const = 0;
    virtual QString statusText() const = 0;

    virtual void writeFreq(Vfo vfo, std::int32_t freqHz) = 0;
    virtual void writeVfoState(std::int32_t state) = 0;
    virtual void writeSplitState(std::int32_t state) = 0;
    virtual void writeRigMode(std::int32_t mode) = 0;
    virtual void sendRigCommand(const ByteArrayVariant& command, std::int32_t replyLength,
                                const ByteArrayVariant& replyEnd) = 0;

protected:
    ~RigAccess() = default;
};
