/*
 * Sorts a path by asking QFileInfo in order: existence, folder, then regular file not made up by
 * the kernel.
 */
#include "platform/FileKind.h"

#include "platform/KernelFiles.h"

#include <QFileInfo>

FileKind KindOfFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return FileKind::Missing;
    if (info.isDir())
        return FileKind::Folder;
    if (!info.isFile() || IsKernelFile(path))
        return FileKind::Other;
    return FileKind::Regular;
}
