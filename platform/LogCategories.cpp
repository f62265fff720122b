/*
 * Defines the three logging categories, each enabling info and higher messages by default.
 */
#include "platform/LogCategories.h"

Q_LOGGING_CATEGORY(lcRigctld, "kestrune.rigctld", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPower, "kestrune.power", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSettings, "kestrune.settings", QtInfoMsg)
