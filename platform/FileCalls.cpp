#include "platform/FileCalls.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileCalls {

namespace {

Observer &TheObserver()
{
    static Observer observer;
    return observer;
}

int Ask(Kind kind, qint64 position = 0, qint64 size = 0)
{
    const Observer &observer = TheObserver();
    return observer ? observer(Call{kind, position, size}) : 0;
}

int Result(int returned)
{
    return returned == 0 ? 0 : errno;
}

} // namespace

void Observe(Observer observer)
{
    TheObserver() = std::move(observer);
}

int Create(int dirFd, const char *name, int mode, int *fd)
{
    if (const int refused = Ask(Kind::Create))
        return refused;
    *fd = ::openat(dirFd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
    return *fd < 0 ? errno : 0;
}

int WriteAt(int fd, const char *data, qint64 size, qint64 position)
{
    if (const int refused = Ask(Kind::Write, position, size))
        return refused;
    for (qint64 done = 0; done < size;) {
        const ssize_t written =
            ::pwrite(fd, data + done, static_cast<std::size_t>(size - done), static_cast<off_t>(position + done));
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
    return Result(::renameat(dirFd, from, dirFd, to));
}

int Remove(int dirFd, const char *name)
{
    if (const int refused = Ask(Kind::Remove))
        return refused;
    return Result(::unlinkat(dirFd, name, 0));
}

void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace FileCalls
