/*
 * Tells kernel-made files by the file system type that statfs reports for the path.
 */
#include "platform/KernelFiles.h"

#include <QFile>

#include <linux/magic.h>
#include <sys/vfs.h>

bool IsKernelFile(const QString &path)
{
    struct statfs system{};
    // A path statfs cannot look at, such as a missing one, counts as no kernel file.
    if (::statfs(QFile::encodeName(path).constData(), &system) != 0)
        return false;
    switch (static_cast<unsigned long>(system.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case EFIVARFS_MAGIC:
    case BPF_FS_MAGIC:
        return true;
    default:
        return false;
    }
}
