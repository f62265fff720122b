#include "settings/SettingsLocation.h"

#include "platform/ConfigHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// /usr holds programs and data that only the system's package tools change (read-only data
// by the file-system hierarchy's rules): a program installed there, even run by root who may
// write anywhere, keeps its settings in the user's configuration folder.
bool isSystemFolder(const QString& folder)
{
    const QString path = QDir(folder).absolutePath();
    return path == QLatin1String("/usr") || path.startsWith(QLatin1String("/usr/"));
}

} // namespace

QString chooseSettingsFilePath(const QString& programDir, const QString& configHome)
{
    const QString fileName = QString::fromLatin1(kFileName);
    const QString beside = QDir(programDir).absoluteFilePath(fileName);
    if (QFileInfo::exists(beside) || (QFileInfo(programDir).isWritable() && !isSystemFolder(programDir)))
        return beside;
    return QDir(configHome).absoluteFilePath(QString::fromLatin1(kFolderName) + QLatin1Char('/') + fileName);
}

QString settingsFilePath()
{
    return chooseSettingsFilePath(programDir(), configHome());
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
