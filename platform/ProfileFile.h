#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// A settings file with the rules of the Windows profile functions:
// - section and key names match regardless of letter case; the first of duplicates wins;
// - blanks around a value are not part of it; one matching pair of single or double quotes
//   around a value is removed; at most 2047 characters of a value are read;
// - a missing file or key gives the default; a key present with nothing after "=" gives "";
// - lines the program does not know are kept exactly; a new key is appended to the end of
//   its section, a new section to the end of the file.
// The file is read when the object is made (a missing or unreadable file reads as empty;
// so does one that is no regular file, such as a named pipe or a device, or one larger than
// a settings file can be) and written only by flush(), as a whole: a crash, a full disk or a size limit leaves the
// old file byte for byte. A writable file in a folder that takes no new file is written in
// place; should that write fail, the bytes the file held are put back.
class ProfileFile {
public:
    explicit ProfileFile(const QString& path);
    ~ProfileFile();
    ProfileFile(const ProfileFile&) = delete;
    ProfileFile& operator=(const ProfileFile&) = delete;

    QString path() const;

    QByteArray readString(const QByteArray& section, const QByteArray& key, const QByteArray& defaultValue) const;
    void writeString(const QByteArray& section, const QByteArray& key, const QByteArray& value);

    // Writes the file if anything was written to it. Raises FileWriteError
    // "Unable to write to <full path>" when the system refuses or a write fails. A file that
    // could not be read is never replaced; when it is no regular file (or too large), the
    // error says so after the path.
    void flush();

private:
    struct Data;
    std::unique_ptr<Data> d;
};
