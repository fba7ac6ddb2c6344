#include "platform/KernelFiles.h"

#include <QFile>

#include <linux/magic.h>
#include <sys/vfs.h>

namespace {

// configfs, where a new folder or a written file sets up a kernel object; <linux/magic.h> lacks it.
constexpr unsigned long kConfigFsMagic = 0x62656570;

} // namespace

bool IsKernelFile(const QString &path)
{
    return IsKernelFile(QFile::encodeName(path));
}

bool IsKernelFile(const QByteArray &nativePath)
{
    struct statfs system = {};
    if (::statfs(nativePath.constData(), &system) != 0)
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
    case BINFMTFS_MAGIC:
    case SELINUX_MAGIC:
    case SMACK_MAGIC:
    case kConfigFsMagic:
        return true;
    default:
        return false;
    }
}
