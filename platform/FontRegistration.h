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

} // namespace FontRegistration
