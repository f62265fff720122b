// Placeholder until the profile file is written.
#include "platform/ProfileFile.h"
struct ProfileFile::Data {};
ProfileFile::ProfileFile(const QString&) : d(std::make_unique<Data>()) {}
ProfileFile::~ProfileFile() = default;
QString ProfileFile::path() const { return {}; }
QByteArray ProfileFile::readString(const QByteArray&, const QByteArray&, const QByteArray& def) const { return def; }
void ProfileFile::writeString(const QByteArray&, const QByteArray&, const QByteArray&) {}
void ProfileFile::flush() {}
