/*
 * An unset or relative XDG_CONFIG_HOME with home /home/user gives /home/user/.config; an absolute
 * one is used, cleaned.
 */
#include "platform/ConfigHome.h"

#include <QDir>
#include <QFile>

QString configHomeFrom(const QByteArray& xdgConfigHome, const QString& homeFolder)
{
    const QString chosen = QFile::decodeName(xdgConfigHome);
    if (!chosen.isEmpty() && QDir::isAbsolutePath(chosen))
        return QDir::cleanPath(chosen);
    return QDir::cleanPath(homeFolder + QStringLiteral("/.config"));
}

QString configHome()
{
    return configHomeFrom(qgetenv("XDG_CONFIG_HOME"), QDir::homePath());
}
