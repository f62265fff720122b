#include "rigserver/drivers/RigDriverFactory.h"

#include "rigserver/drivers/Ft991CatDriver.h"
#include "rigserver/drivers/HamlibDriver.h"
#include "rigserver/drivers/KenwoodCat.h"
#include "rigserver/drivers/KenwoodCatDriver.h"
#include "rigserver/drivers/RigModels.h"
#include "rigserver/protocol/RigctldRequests.h"

namespace {

std::unique_ptr<RigDriver> driverFor(RigModels::Driver driver, RigctldRequests& rigctld)
{
    switch (driver) {
    case RigModels::Driver::KenwoodCat:
        return std::make_unique<KenwoodCatDriver>(rigctld);
    case RigModels::Driver::Ft991Cat:
        return std::make_unique<Ft991CatDriver>(rigctld);
    case RigModels::Driver::HamlibCommands:
        break;
    }
    return std::make_unique<HamlibDriver>(rigctld);
}

// Hamlib's network rig (rigctld relaying to another rigctld) answers every read of VFO B with
// VFO A's frequency when the rigctld it relays to runs without VFO mode, but it passes the
// rig's own commands through unchanged: a rig that answers Kenwood's "IF;" is read with its
// own commands. Any other is refused, rather than shown with a wrong frequency. (It relays a
// raw request's reply length, but not a ';' end: a reply is read by length.)
void probeNetworkRig(RigctldRequests& rigctld, RigDriverChosen done)
{
    const auto probe = RigctldCommands::sendRaw(KenwoodCat::readInfo, false, KenwoodCat::InfoLength);
    rigctld.send(probe, [&rigctld, done = std::move(done)](const RigctldReply& reply) {
        if (reply.ok() && reply.hasRigReply && KenwoodCat::parseInfo(reply.rigReply)) {
            done(std::make_unique<KenwoodCatDriver>(rigctld), {});
            return;
        }
        done(nullptr, QStringLiteral("drives Hamlib's network rig (model 2), which reports VFO A's frequency for "
                                     "VFO B when the rigctld it relays to runs without VFO mode: for a rig that "
                                     "does not speak Kenwood's commands that chain is not supported. Set the host "
                                     "and port of that rigctld here instead."));
    });
}

} // namespace

void chooseRigDriver(int hamlibModel, RigctldRequests& rigctld, RigDriverChosen done)
{
    if (RigModels::isNetworkRig(hamlibModel))
        probeNetworkRig(rigctld, std::move(done));
    else
        done(driverFor(RigModels::driverOf(hamlibModel), rigctld), {});
}
