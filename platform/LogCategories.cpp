#include "platform/LogCategories.h"

Q_LOGGING_CATEGORY(lcRigLink, "kestrune.riglink", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPower, "kestrune.power", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSettings, "kestrune.settings", QtInfoMsg)
