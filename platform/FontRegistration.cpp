#include "platform/FontRegistration.h"

#include "platform/KestruneError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>

namespace {
int g_fontId = -1;
}

namespace FontRegistration {

void writeFontFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    const QString fullPath = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw FileWriteError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(fullPath, file.errorString()).toStdString());
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        throw FileWriteError(
            QStringLiteral("Cannot write file \"%1\". %2").arg(fullPath, file.errorString()).toStdString());
    }
}

void registerFontFile(const QString& fileName)
{
    unregisterFontFile();
    g_fontId = QFontDatabase::addApplicationFont(fileName);
}

void unregisterFontFile()
{
    if (g_fontId >= 0)
        QFontDatabase::removeApplicationFont(g_fontId);
    g_fontId = -1;
}

void installFontSubstitutes()
{
    const QStringList narrowSans{QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                 QStringLiteral("DejaVu Sans Condensed")};
    for (const char* family : {"MS Sans Serif", "Segoe UI"}) {
        if (!QFontDatabase::hasFamily(QString::fromLatin1(family)))
            QFont::insertSubstitutions(QString::fromLatin1(family), narrowSans);
    }
}

} // namespace FontRegistration
