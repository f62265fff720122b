#include "rigserver/drivers/RigModels.h"

#include <utility>

namespace RigModels {
namespace {

constexpr int NetworkRig = 2;
constexpr int Ts2000 = 2014;
constexpr int Ic7300 = 3073;
constexpr int Ft991 = 1035;

// The rigs the simulator speaks the dialect of (kestrune-rigsim --rig).
constexpr std::pair<int, const char*> SimulatedRigs[] = {{Ts2000, "ts2000"}, {Ic7300, "ic7300"}, {Ft991, "ft991a"}};

// Hamlib numbers its Kenwood backend's models (and the rigs that speak their dialect, such as
// Elecraft's) from 2001 to 2999.
bool kenwoodBackend(int hamlibModel)
{
    return hamlibModel > 2000 && hamlibModel < 3000;
}

} // namespace

Driver driverOf(int hamlibModel)
{
    if (kenwoodBackend(hamlibModel))
        return Driver::KenwoodCat;
    if (hamlibModel == Ft991)
        return Driver::Ft991Cat;
    return Driver::HamlibCommands;
}

bool isNetworkRig(int hamlibModel)
{
    return hamlibModel == NetworkRig;
}

QString simulatedRig(int hamlibModel, const QString& device)
{
    if (!device.isEmpty())
        return {};
    for (const auto& [model, dialect] : SimulatedRigs) {
        if (model == hamlibModel)
            return QString::fromLatin1(dialect);
    }
    return {};
}

int modelSimulatedBy(const QString& dialect)
{
    for (const auto& [model, name] : SimulatedRigs) {
        if (dialect == QLatin1String(name))
            return model;
    }
    return 0;
}

bool takesPowerCommandsAsWritten(int hamlibModel)
{
    return kenwoodBackend(hamlibModel);
}

} // namespace RigModels
