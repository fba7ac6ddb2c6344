#include "platform/FileLock.h"

#include "platform/FileCalls.h"
#include "platform/SystemError.h"

#include <QDeadlineTimer>
#include <QFileDevice>
#include <QThread>

#include <cerrno>

namespace {

// Another patch holds the lock only for its six bytes (or a checksum pass): a few
// seconds is long enough, and a program that never lets go does not freeze ours.
constexpr int kWaitMs = 10000;

} // namespace

void LockExclusively(QFileDevice &file)
{
    const int fd = file.handle();
    if (fd < 0)
        throw SystemError(EBADF);
    const QDeadlineTimer deadline(kWaitMs);
    for (;;) {
        const int error = FileCalls::TryLock(fd);
        if (error == 0)
            return;
        if (error != EWOULDBLOCK)
            throw SystemError(error);
        if (deadline.hasExpired())
            throw SystemError(EWOULDBLOCK, QStringLiteral("it is being written by another program; try again"));
        QThread::msleep(5);
    }
}
