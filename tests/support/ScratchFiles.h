#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Files for tests that patch bytes in place.
namespace ScratchFiles {

// size bytes of 0xF1-0xFF only: never zero and never a byte of a palette record
// (those stay at or below 0xEE), so a byte missed, misplaced or zeroed shows.
QByteArray Pattern(qint64 size);

bool WriteFile(const QString &path, const QByteArray &bytes);
// The whole file; empty when it cannot be read.
QByteArray ReadFile(const QString &path);

// The same for a path given as the system's bytes, for names that are not UTF-8
// (which Qt cannot reach exactly). On Windows, which names files in UTF-16, a name's
// bytes are its UTF-8.
bool WriteNative(const QByteArray &path, const QByteArray &bytes);
QByteArray ReadNative(const QByteArray &path);
// The names in a folder, as bytes, sorted; "." and ".." left out.
QList<QByteArray> NativeEntries(const QByteArray &folder);
// A second name for the file at path (a hard link).
bool HardLink(const QByteArray &path, const QByteArray &second);

// content with bytes laid over it from offset on, zero-filled up to offset if it
// is shorter: what a file should read after a patch.
QByteArray Overlaid(QByteArray content, qint64 offset, const QByteArray &bytes);

// Index of the first byte where a and b differ (the shorter length if one is a
// prefix of the other), or -1 when they are equal. Keeps failures readable where
// comparing megabytes would print them.
qint64 FirstDifference(const QByteArray &a, const QByteArray &b);

// Every file of a folder, hidden ones included, with a digest of its contents: what
// work that was refused or cancelled must leave exactly as it was (no output, no
// temporary file, no changed input).
QMap<QString, QByteArray> Snapshot(const QString &folder);

// True when some range of the file is a hole, bytes the file system only pretends
// are zero. Always false where holes cannot be asked for.
bool HasHoles(const QString &path);

} // namespace ScratchFiles
