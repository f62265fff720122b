#include "platform/FontRegistration.h"

#include "platform/KestruneError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>

FontRegistration::~FontRegistration()
{
    unregister();
}

void FontRegistration::writeFontFile(const QString& fileName, const QByteArray& bytes)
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

void FontRegistration::registerFontFile(const QString& fileName)
{
    unregister();
    m_fontId = QFontDatabase::addApplicationFont(fileName);
}

void FontRegistration::unregister()
{
    if (m_fontId >= 0)
        QFontDatabase::removeApplicationFont(m_fontId);
    m_fontId = -1;
}

void FontRegistration::installFontSubstitutes()
{
    const QStringList narrowSans{QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                 QStringLiteral("DejaVu Sans Condensed")};
    for (const char* family : {"MS Sans Serif", "Segoe UI"}) {
        if (!QFontDatabase::hasFamily(QString::fromLatin1(family)))
            QFont::insertSubstitutions(QString::fromLatin1(family), narrowSans);
    }
}
