#include "platform/FileLock.h"

#include "platform/FileCalls.h"

#include <QDeadlineTimer>
#include <QFileDevice>
#include <QThread>

#include <cerrno>
#include <system_error>

namespace {

// Another patch holds the lock only for its six bytes (or a checksum pass): a few
// seconds is long enough, and a program that never lets go does not freeze ours.
constexpr int kWaitMs = 10000;

QString Reason(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

} // namespace

QString LockExclusively(QFileDevice &file)
{
    const int fd = file.handle();
    if (fd < 0)
        return Reason(EBADF);
    const QDeadlineTimer deadline(kWaitMs);
    for (;;) {
        const int error = FileCalls::TryLock(fd);
        if (error == 0)
            return {};
        if (error != EWOULDBLOCK)
            return Reason(error);
        if (deadline.hasExpired())
            return QStringLiteral("it is being written by another program; try again");
        QThread::msleep(5);
    }
}
