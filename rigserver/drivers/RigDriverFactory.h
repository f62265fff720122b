#pragma once

#include "rigserver/drivers/RigDriver.h"

#include <QString>

#include <functional>
#include <memory>

class RigctldRequests;

// Chooses the driver for the rig behind rigctld from the Hamlib model it drives (the model
// table in RigModels), asking the rig first where the model alone cannot tell: Hamlib's
// network rig relays to another rigctld and may drive any rig. done gets the driver, or null
// and why the rig behind rigctld cannot be served (completing "rigctld at host:port …"); it is
// called at once when the model tells, else when the rig has answered.
using RigDriverChosen = std::function<void(std::unique_ptr<RigDriver> driver, const QString& unsupported)>;
void chooseRigDriver(int hamlibModel, RigctldRequests& rigctld, RigDriverChosen done);
