#include "platform/KernelFiles.h"

bool IsKernelFile(const QString &path)
{
    // Windows has no folder of made-up files like /proc: a regular file holds its size.
    // (Wine shows Linux's /proc as the folder Z:\proc, where no file can be created.)
    Q_UNUSED(path);
    return false;
}
