#include "platform/ExistingFile.h"

#include "platform/SystemError.h"

#include <cerrno>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

std::unique_ptr<QFile> OpenExistingFile(const QString &path, FileCalls::Access access)
{
    // Opened by the system call itself, whose error number SystemReason words, rather
    // than by QFile, whose words for the same failure differ from one system to another.
    int fd = -1;
    if (const int error = FileCalls::OpenExisting(path, access, &fd))
        throw SystemError(error);
    auto file = std::make_unique<QFile>(path);
    const QIODevice::OpenMode mode = (access == FileCalls::Access::Read ? QIODevice::ReadOnly : QIODevice::ReadWrite)
        | QIODevice::Unbuffered;
    if (!file->open(fd, mode, QFileDevice::AutoCloseHandle)) {
#ifdef Q_OS_WIN
        ::_close(fd);
#else
        ::close(fd);
#endif
        throw SystemError(EBADF);
    }
    return file;
}
