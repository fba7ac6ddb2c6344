#pragma once

#include <QString>

// True for a file that the kernel makes up as it is read (/proc, /sys and the like):
// it passes for a regular file, but its size says 0 or 4096 whatever it holds, so it
// is no ROM or patch to read.
bool IsKernelFile(const QString &path);
