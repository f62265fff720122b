/*
 * Holds the shared power text; GetCurrentPwr hands out a copy.
 */
#include "power/CurrentPwr.h"

QByteArray CurrentPwr;

QByteArray GetCurrentPwr()
{
    return CurrentPwr;
}
