/*
 * The constructor picks the path once. Read returns the file's bytes, or nothing when no path was
 * picked or the file cannot be opened.
 */
#include "support/HarmlessKernelFile.h"

#include <QFile>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

HarmlessKernelFile::HarmlessKernelFile()
{
#ifdef Q_OS_LINUX
    if (!QFile::exists(QStringLiteral("/proc/self/comm")))
        return;
    // A namespace already this thread's own is taken as it is.
    if (::unshare(CLONE_NEWUTS) == 0) {
        m_path = QStringLiteral("/proc/sys/kernel/hostname");
        m_shared = true;
        return;
    }
    m_path = QStringLiteral("/proc/self/comm");
#endif
}

QByteArray HarmlessKernelFile::Read() const
{
    QFile file(m_path);
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
