#pragma once

#include <QByteArray>
#include <QString>

// Reads a settings file only when it is a regular file (a symbolic link to one is followed)
// of a sane size: a named pipe would hold the program in open() until a writer comes, and a
// device such as /dev/zero would be read until memory runs out.
namespace RegularFile {

constexpr qint64 MaxSettingsBytes = 1024 * 1024;

struct Contents {
    bool exists = false; // false: no such file (nothing else is wrong)
    QByteArray bytes;
    // What is wrong with a file that exists but was not read, in words for the operator
    // ("/home/op/x.ini is a named pipe, not a regular file"); empty when it was read.
    QString problem;
    // It is no regular file, or far larger than a settings file: not a reading fault.
    bool notSettingsFile = false;
};

Contents read(const QString& path, qint64 maxBytes = MaxSettingsBytes);

} // namespace RegularFile
