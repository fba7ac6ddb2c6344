#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

// The system calls by which the program changes a file, in one place, so that a test
// can watch them in order, stop the program before one of them (to see what a kill at
// that moment leaves) or make one fail (to see what a full disk leaves). Each returns
// 0 on success, else an error number of <cerrno> (on Windows translated from the
// system's own code); none leaves errno to be read afterwards. Open files are the C
// runtime's descriptors, the ones QFileDevice::handle() gives.
namespace FileCalls {

enum class Kind { Create, Write, Sync, Reserve, Resize, Rename, Remove, Attribute };

struct Call
{
    Kind kind = Kind::Write;
    qint64 position = 0; // Write: where the bytes go; Reserve, Resize: the new length
    qint64 size = 0;     // Write: how many bytes
};

// Asked before every call. A result other than 0 is taken as the call's error number,
// and the call is not made. For tests only; an empty observer removes it.
using Observer = std::function<int(const Call &)>;
void Observe(Observer observer);
// What the observer says about a call about to be made (0: make it).
int Ask(Kind kind, qint64 position = 0, qint64 size = 0);

// A folder that names files: on Unix an open folder, so that the names stay in the
// folder looked at even if a folder on its path is renamed; on Windows the folder's
// full path. Names are the system's own: bytes on Unix, UTF-16 on Windows.
#ifdef Q_OS_WIN
using Folder = const wchar_t *;
using NameChar = wchar_t;
#else
using Folder = int;
using NameChar = char;
#endif

// Creates name in folder, which must not exist yet; *fd is the new file, open for
// writing. mode is the Unix permission bits (Windows has none to give).
int Create(Folder folder, const NameChar *name, int mode, int *fd);
// Writes all of size bytes at position, one call, going on after a short write.
int WriteAt(int fd, const char *data, qint64 size, qint64 position);
// Hands the file's data (on Unix a folder's entries too) down to the storage device.
int Sync(int fd);
// Takes room on the device for size bytes, lengthening the file with zeros if it is shorter.
int Reserve(int fd, qint64 size);
int Resize(int fd, qint64 size);
// Gives from the name to, in place of any file of that name.
int Rename(Folder folder, const NameChar *from, const NameChar *to);
int Remove(Folder folder, const NameChar *name);
#ifndef Q_OS_WIN
// Sets the extended attribute name (an access list too: "system.posix_acl_access") of
// the open file to value, or removes it; a file without it is no error.
int SetAttribute(int fd, const char *name, const QByteArray &value);
int RemoveAttribute(int fd, const char *name);
#endif

// Opens the existing file at path (a name as Qt spells it) for reading, or for reading
// and writing; *fd is the open file. Others may go on reading and writing it, as they
// may with any file Qt opens. Opening changes nothing, so the observer is not asked.
enum class Access { Read, ReadWrite };
int OpenExisting(const QString &path, Access access, int *fd);
// Reads all of size bytes at position; EIO if the file ends before. Reading changes
// nothing, so the observer is not asked.
int ReadAt(int fd, char *data, qint64 size, qint64 position);
// Takes the exclusive lock on the open file without waiting: 0, EWOULDBLOCK while
// another open file holds it, else the error. It is let go when the file is closed.
int TryLock(int fd);

// For a program's start: a write past the file size limit (ulimit -f) then fails with
// EFBIG like a full disk, so that a patch is rolled back and the user told, instead of
// the signal ending the program in the middle of it.
void IgnoreFileSizeSignal();

} // namespace FileCalls
