/*
 * Holds the single program-wide settings record and resets it to empty.
 */
#include "settings/RigSettings.h"

TRigSettings RigSettings;

void resetRigSettings()
{
    RigSettings = TRigSettings{};
}
