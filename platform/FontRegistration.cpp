/*
 * Keeps at most one application font registered, by its id, and adds substitutes for the Windows
 * families the layouts name.
 */
#include "platform/FontRegistration.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

FontRegistration::~FontRegistration()
{
    unregister();
}

void FontRegistration::registerFontData(const QByteArray& bytes)
{
    // Registering again first drops the earlier font, so the held id is always the latest one.
    unregister();
    m_fontId = QFontDatabase::addApplicationFontFromData(bytes);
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
        // Substitutes are added only for a missing family, so an installed one is used as it is.
        if (!QFontDatabase::hasFamily(QString::fromLatin1(family)))
            QFont::insertSubstitutions(QString::fromLatin1(family), narrowSans);
    }
}
