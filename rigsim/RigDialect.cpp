#include "RigDialect.h"

#include "Ft991aDialect.h"
#include "Ic7300Dialect.h"
#include "Ts2000Dialect.h"

std::unique_ptr<RigDialect> RigDialect::create(const QByteArray& rigName, SimulatedRig& rig)
{
    if (rigName == "ts2000")
        return std::make_unique<Ts2000Dialect>(rig);
    if (rigName == "ic7300")
        return std::make_unique<Ic7300Dialect>(rig);
    if (rigName == "ft991a")
        return std::make_unique<Ft991aDialect>(rig);
    return nullptr;
}

QList<QByteArray> RigDialect::rigNames()
{
    return {"ts2000", "ic7300", "ft991a"};
}
