#pragma once

#include "riglink/IRigX.h"

class RigAccess;

// Rig 1 of the rigctld server: reads come from the server's cache, writes go to its queue,
// through the server's RigAccess. Outliving the server is allowed; calls then raise RigError.
class RigctldRig : public IRigX {
public:
    explicit RigctldRig(RigAccess* server) : m_server(server) {}
    void detach() { m_server = nullptr; }

    std::int32_t VfoAFreq() override;
    void SetVfoAFreq(std::int32_t hz) override;
    std::int32_t VfoBFreq() override;
    void SetVfoBFreq(std::int32_t hz) override;
    std::int32_t VfoState() override;
    void SetVfoState(std::int32_t state) override;
    std::int32_t SplitState() override;
    void SetSplitState(std::int32_t state) override;
    std::int32_t RigMode() override;
    void SetRigMode(std::int32_t mode) override;
    std::int32_t Status() override;
    QString StatusStr() override;
    void SendRigCommand(const ByteArrayVariant& command, std::int32_t replyLength,
                        const ByteArrayVariant& replyEnd) override;

private:
    RigAccess& server() const;

    RigAccess* m_server;
};
