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

    // Registers a TrueType font from its bytes, held in memory: no file is written, so the
    // folder the program was started from is never touched. The result is not examined;
    // without the font, labels that name its family are drawn in a substitute.
    void registerFontData(const QByteArray& bytes);

    // Unregisters what registerFontData registered.
    void unregister();

    // The windows are laid out in pixels for the Windows fonts they name ("MS Sans Serif",
    // "Segoe UI"). Where those are missing, prefer the narrow metric-compatible sans faces
    // over fontconfig's wider default, so captions fit the boxes they were laid out for.
    static void installFontSubstitutes();

private:
    int m_fontId = -1;
};
