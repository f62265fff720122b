#pragma once

#include <QByteArray>
#include <QString>

// The embedded LCD font, registered with the application for the run, so labels can name
// its family. Registration ends with the object (or with unregister()).
class FontRegistration {
public:
    FontRegistration() = default;
    ~FontRegistration();
    FontRegistration(const FontRegistration&) = delete;
    FontRegistration& operator=(const FontRegistration&) = delete;

    // Writes bytes to fileName (relative names go to the working directory), replacing any
    // file of that name. Raises FileWriteError naming the full path and the system's reason.
    static void writeFontFile(const QString& fileName, const QByteArray& bytes);

    // Registers the font file with the application's font database; the result is not
    // examined.
    void registerFontFile(const QString& fileName);

    // Unregisters what registerFontFile registered; the file stays on disk.
    void unregister();

    // The windows are laid out in pixels for the Windows fonts they name ("MS Sans Serif",
    // "Segoe UI"). Where those are missing, prefer the narrow metric-compatible sans faces
    // over fontconfig's wider default, so captions fit the boxes they were laid out for.
    static void installFontSubstitutes();

private:
    int m_fontId = -1;
};
