#pragma once

#include <QLoggingCategory>

// The program's logging categories. Warnings are written to the standard error stream by
// default; the rest is turned on with Qt's rules, for instance
//   QT_LOGGING_RULES="kestrune.*.debug=true" kestrune
Q_DECLARE_LOGGING_CATEGORY(lcRigctld)  // "kestrune.rigctld": rigctld, its connection, commands
Q_DECLARE_LOGGING_CATEGORY(lcPower)    // "kestrune.power": power queries, sets and replies
Q_DECLARE_LOGGING_CATEGORY(lcSettings) // "kestrune.settings": the settings files read and written
