#pragma once

#include <QByteArray>

// The power value last reported by the rig, exactly as the rig sent it ("050"); empty until
// the first reply that answers its command. Written only by TForm1::SetCurrentPwr's caller,
// the reply handler.
extern QByteArray CurrentPwr;
