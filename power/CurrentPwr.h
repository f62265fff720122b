#pragma once

#include <QByteArray>

// The power value last reported by the rig, exactly as the rig sent it ("050"); empty until
// the first reply that answers its command. Only the reply handler changes it; tests reset it.
extern QByteArray CurrentPwr;

// A copy of CurrentPwr.
QByteArray GetCurrentPwr();
