#include "platform/FileLock.h"

#include <QDeadlineTimer>
#include <QFileDevice>
#include <QThread>

#ifdef Q_OS_UNIX
#include <sys/file.h>

#include <cerrno>
#include <cstring>
#endif

namespace {

// Another patch holds the lock only for its six bytes (or a checksum pass): a few
// seconds is long enough, and a program that never lets go does not freeze ours.
constexpr int kWaitMs = 10000;

} // namespace

QString LockExclusively(QFileDevice &file)
{
#ifdef Q_OS_UNIX
    const int fd = file.handle();
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(EBADF));
    const QDeadlineTimer deadline(kWaitMs);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return {};
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK)
            return QString::fromLocal8Bit(std::strerror(error));
        if (deadline.hasExpired())
            return QStringLiteral("it is being written by another program; try again");
        QThread::msleep(5);
    }
#else
    Q_UNUSED(file);
    return {};
#endif
}
