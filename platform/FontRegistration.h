#pragma once

#include <QByteArray>
#include <QString>

// Writes the embedded LCD font to a file in the working directory and registers it for
// the run, so labels can name its family.
namespace FontRegistration {

// Writes bytes to fileName (relative names go to the working directory), replacing any file
// of that name. Raises FileWriteError naming the full path and the system's reason.
void writeFontFile(const QString& fileName, const QByteArray& bytes);

// Registers the font file with the application's font database; the result is not examined.
void registerFontFile(const QString& fileName);

// Unregisters what registerFontFile registered; the file stays on disk.
void unregisterFontFile();

// The windows are laid out in pixels for the Windows fonts they name ("MS Sans Serif",
// "Segoe UI"). Where those are missing, prefer the narrow metric-compatible sans faces over
// fontconfig's wider default, so captions fit the boxes they were laid out for.
void installFontSubstitutes();

} // namespace FontRegistration
