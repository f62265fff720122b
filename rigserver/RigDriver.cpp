/*
 * Picks a rig's driver: Kenwood CAT for models of Hamlib's Kenwood backend, Hamlib's own commands
 * for every other model.
 */
#include "rigserver/RigDriver.h"

#include "rigserver/HamlibDriver.h"
#include "rigserver/KenwoodCat.h"
#include "rigserver/KenwoodCatDriver.h"

std::unique_ptr<RigDriver> RigDriver::forModel(int hamlibModel, RigctldLink& link)
{
    if (KenwoodCat::isKenwoodBackend(hamlibModel))
        return std::make_unique<KenwoodCatDriver>(link);
    return std::make_unique<HamlibDriver>(link);
}
