#pragma once

#include <QByteArray>
#include <QString>

// True for a file that the kernel makes up as it is read (/proc, /sys and the like):
// it passes for a regular file, but its size says 0 or 4096 whatever it holds, so it
// is no ROM or patch to read. Nor is it an output: writing one changes the system
// (a sysctl, a process's name, an EFI variable), so nothing is written there, nor
// created in a folder of such files.
bool IsKernelFile(const QString &path);

#ifndef Q_OS_WIN
// The same for a name as the system's own bytes, which text may not reach exactly.
bool IsKernelFile(const QByteArray &nativePath);
#endif
