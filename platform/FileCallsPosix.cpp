/*
 * Makes the file calls on Unix through descriptor-based POSIX calls. Each changing call asks the
 * observer first and returns its refusal without touching the file; the reading, opening and
 * locking calls skip it. Loops retry after EINTR, and a failure comes back as its error number,
 * read straight after the call.
 */
#include "platform/FileCalls.h"

#include <QFile>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace FileCalls {

namespace {

int Result(int returned)
{
    // errno is read only when the call returned nonzero, because a successful call leaves whatever
    // value was there before.
    return returned == 0 ? 0 : errno;
}

} // namespace

int Create(int dirFd, const char *name, int mode, int *fd)
{
    // A refusal leaves *fd untouched; O_EXCL makes an existing name fail with EEXIST and
    // O_NOFOLLOW refuses a symbolic link as the name.
    if (const int refused = Ask(Kind::Create))
        return refused;
    *fd = ::openat(dirFd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
    return *fd < 0 ? errno : 0;
}

int WriteAt(int fd, const char *data, qint64 size, qint64 position)
{
    if (const int refused = Ask(Kind::Write, position, size))
        return refused;
    // pwrite may take fewer bytes than asked: 10 written of 16 leave the next call 6 bytes at
    // position + 10.
    for (qint64 done = 0; done < size;) {
        const ssize_t written = ::pwrite(fd, data + done, static_cast<std::size_t>(size - done),
                                         static_cast<off_t>(position + done));
        // An interrupted call is tried again from the same place.
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        // A file system that takes nothing and reports nothing is full.
        if (written == 0)
            return ENOSPC;
        done += written;
    }
    return 0;
}

int Sync(int fd)
{
    if (const int refused = Ask(Kind::Sync))
        return refused;
    return Result(::fsync(fd));
}

int Reserve(int fd, qint64 size)
{
    // The observer gets the new length as the call's position.
    if (const int refused = Ask(Kind::Reserve, size))
        return refused;
    // posix_fallocate reports its error as its result, not in errno.
    return ::posix_fallocate(fd, 0, static_cast<off_t>(size));
}

int Resize(int fd, qint64 size)
{
    if (const int refused = Ask(Kind::Resize, size))
        return refused;
    return Result(::ftruncate(fd, static_cast<off_t>(size)));
}

int Rename(int dirFd, const char *from, const char *to)
{
    if (const int refused = Ask(Kind::Rename))
        return refused;
    // Both names are in the same folder; renameat replaces any file named to in one step.
    return Result(::renameat(dirFd, from, dirFd, to));
}

int Remove(int dirFd, const char *name)
{
    if (const int refused = Ask(Kind::Remove))
        return refused;
    return Result(::unlinkat(dirFd, name, 0));
}

int SetAttribute(int fd, const char *name, const QByteArray &value)
{
    if (const int refused = Ask(Kind::Attribute))
        return refused;
    return Result(::fsetxattr(fd, name, value.constData(), static_cast<std::size_t>(value.size()), 0));
}

int RemoveAttribute(int fd, const char *name)
{
    if (const int refused = Ask(Kind::Attribute))
        return refused;
    if (::fremovexattr(fd, name) == 0 || errno == ENODATA)
        return 0;
    return errno;
}

int OpenExisting(const QString &path, Access access, int *fd)
{
    // Without O_CREAT a missing file fails with ENOENT instead of being made.
    const int flags = (access == Access::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    do
        *fd = ::open(QFile::encodeName(path).constData(), flags);
    while (*fd < 0 && errno == EINTR);
    return *fd < 0 ? errno : 0;
}

int ReadAt(int fd, char *data, qint64 size, qint64 position)
{
    for (qint64 done = 0; done < size;) {
        const ssize_t got = ::pread(fd, data + done, static_cast<std::size_t>(size - done),
                                    static_cast<off_t>(position + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return EIO;
        done += got;
    }
    return 0;
}

int TryLock(int fd)
{
    // flock, not fcntl locks: the lock belongs to this open file, and closing another
    // descriptor of the same file elsewhere in the program does not let it go.
    for (;;) {
        // LOCK_NB makes a held lock fail at once with EWOULDBLOCK, leaving any waiting to the
        // caller.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace FileCalls
