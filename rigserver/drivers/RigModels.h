#pragma once

#include <QString>

// What the program knows of Hamlib's rig models: which driver speaks each one's dialect,
// which of them the simulated rig stands in for, and how the panel's power commands are best
// carried. The only place that names a model number (besides the settings' default rig).
namespace RigModels {

enum class Driver {
    HamlibCommands, // Hamlib's own commands, for every model the table does not know
    KenwoodCat,     // the Kenwood text CAT the server reads and writes itself
    Ft991Cat,       // the Yaesu FT-991's own text CAT
};

Driver driverOf(int hamlibModel);

// Hamlib's network rig: rigctld relaying to another rigctld.
bool isNetworkRig(int hamlibModel);

// The simulator's dialect ("ts2000", "ic7300", "ft991a") when the simulated rig stands in for
// this model: a model it speaks, with no device set. Empty otherwise.
QString simulatedRig(int hamlibModel, const QString& device);

// The model the simulated rig stands in for when it speaks this dialect; 0 for another name.
int modelSimulatedBy(const QString& dialect);

// Whether the rig takes the panel's power commands (Kenwood-style text, such as "PC050;") as
// written, so they are best sent to the rig rather than through Hamlib's RF power level.
bool takesPowerCommandsAsWritten(int hamlibModel);

} // namespace RigModels
