#include "platform/FileSync.h"

#include <QFileDevice>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

bool SyncToStorage(QFileDevice &file)
{
    if (!file.flush())
        return false;
    // QFile opens through the C runtime on Windows too, so handle() is a runtime descriptor.
    const int fd = file.handle();
    if (fd < 0)
        return false;
#ifdef Q_OS_WIN
    return ::_commit(fd) == 0;
#else
    return ::fsync(fd) == 0;
#endif
}
