#include "platform/KernelFiles.h"

bool IsKernelFile(const QString &path)
{
    // Windows has no folder of made-up files like /proc: a regular file holds its size.
    Q_UNUSED(path);
    return false;
}
