#pragma once

#include <QByteArray>
#include <QString>

// The ROM file as the commands see it: an existing regular file, read or patched in
// place, never created. Every failure throws a file CliError naming the path and
// the system's reason.
namespace RomFile {

struct Contents
{
    QByteArray bytes; // the file's first bytes, up to the limit asked for
    qint64 size = 0;  // the whole file's size
};

// Reads the first limit bytes (the whole file when limit is negative).
Contents Read(const QString &path, qint64 limit = -1);

// Fails as a write would, but opens the file for update only to close it again:
// lets a command refuse an unwritable ROM before it changes anything.
void CheckWritable(const QString &path);

// Overwrites bytes at offset of the existing file; they are on the storage device
// when this returns.
void WriteAt(const QString &path, qint64 offset, const QByteArray &bytes);

} // namespace RomFile
