#pragma once

#include <QString>

// Where the settings file "RedIzerozi.ini" lives.
//
// Beside the program when the program's folder already holds the file, or is writable and
// not under /usr, so a copy unpacked into a folder of its own (a portable copy) keeps its
// settings with it. Otherwise, as for a program installed into a system folder, in the
// user's configuration folder: <configHome>/kestrune/RedIzerozi.ini, where configHome is
// $XDG_CONFIG_HOME when it is absolute, or ~/.config. That file and its folder are made by the first save.
QString chooseSettingsFilePath(const QString& programDir, const QString& configHome);

// The settings file of the running program: its own folder, the user's configuration folder.
QString settingsFilePath();

// Makes the folder that is to hold the settings file, with every missing parent, readable by
// the user alone. Returns false when it cannot; the save then reports the file it could
// not write.
bool makeSettingsFolder(const QString& filePath);
