#include "settings/SettingsLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

constexpr char kFileName[] = "RedIzerozi.ini";
constexpr char kFolderName[] = "kestrune";

QString programDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

} // namespace

QString chooseSettingsFilePath(const QString& programDir, const QString& configHome)
{
    const QString fileName = QString::fromLatin1(kFileName);
    const QString beside = QDir(programDir).absoluteFilePath(fileName);
    if (QFileInfo(programDir).isWritable() || QFileInfo::exists(beside))
        return beside;
    return QDir(configHome).absoluteFilePath(QString::fromLatin1(kFolderName) + QLatin1Char('/') + fileName);
}

QString settingsFilePath()
{
    return chooseSettingsFilePath(programDir(),
                                  QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

bool makeSettingsFolder(const QString& filePath)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    if (QFileInfo(folder).isDir())
        return true;
    if (!makeSettingsFolder(folder))
        return false;
    // Configuration folders are the user's own (0700), as for every XDG base folder.
    return ::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) == 0 || QFileInfo(folder).isDir();
}
