#pragma once

#include <QtGlobal>

#include <functional>

// The system calls by which the program changes a file, in one place, so that a test
// can watch them in order, stop the program before one of them (to see what a kill at
// that moment leaves) or make one fail (to see what a full disk leaves). POSIX only.
// Each returns 0 on success, else the system's error number; none leaves errno to be
// read afterwards.
namespace FileCalls {

enum class Kind { Create, Write, Sync, Reserve, Resize, Rename, Remove };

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

// Creates name in the open folder dirFd, which must not exist yet; *fd is the new
// file, open for writing.
int Create(int dirFd, const char *name, int mode, int *fd);
// Writes all of size bytes at position, one call, going on after a short write.
int WriteAt(int fd, const char *data, qint64 size, qint64 position);
// Hands the file's data (or a folder's entries) down to the storage device.
int Sync(int fd);
// Takes room on the device for size bytes, lengthening the file with zeros if it is shorter.
int Reserve(int fd, qint64 size);
int Resize(int fd, qint64 size);
int Rename(int dirFd, const char *from, const char *to);
int Remove(int dirFd, const char *name);

// For a program's start: a write past the file size limit (ulimit -f) then fails with
// EFBIG like a full disk, so that a patch is rolled back and the user told, instead of
// the signal ending the program in the middle of it.
void IgnoreFileSizeSignal();

} // namespace FileCalls
