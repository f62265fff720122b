#pragma once

#include <QByteArray>
#include <QString>

// The user's configuration folder by the XDG base-directory rules: $XDG_CONFIG_HOME when it
// is an absolute path, otherwise ~/.config. A relative path is ignored, as the rules say, so
// no file lands under whatever folder the program was started in.
QString configHomeFrom(const QByteArray& xdgConfigHome, const QString& homeFolder);

// The same for the running program's environment.
QString configHome();
