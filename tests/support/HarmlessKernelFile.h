#pragma once

#include <QByteArray>
#include <QString>

// A file of the kernel's (it passes for a regular file) that a test may give a writer
// as its output without harm, and read back to see whether it was written.
//   As root: the host name, /proc/sys/kernel/hostname, in a UTS namespace of the
//   calling thread's own: the machine keeps its name, and the programs this thread
//   starts share the namespace, so what they write there shows here.
//   Otherwise: this process's own name, /proc/self/comm, which only it may write.
// Linux only: elsewhere Path() is empty.
class HarmlessKernelFile
{
public:
    HarmlessKernelFile();

    const QString &Path() const { return m_path; }
    // Whether a program started from this thread writes the same file.
    bool SharedWithPrograms() const { return m_shared; }
    QByteArray Read() const;

private:
    QString m_path;
    bool m_shared = false;
};
