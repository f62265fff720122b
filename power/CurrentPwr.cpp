#include "power/CurrentPwr.h"

QByteArray CurrentPwr;
