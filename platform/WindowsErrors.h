#pragma once

#include <QString>

// Windows' error codes as the <cerrno> numbers the rest of the program reports, so
// that a full disk or a refused file reads the same on every system.
namespace WindowsErrors {

// The number for a code of GetLastError(); EIO for one without a counterpart.
int ErrnoOf(unsigned long code);
// ErrnoOf(GetLastError()).
int LastErrno();
// The words for an error number: the C library's, except where Windows means more
// by it (EBUSY: the file is open in another program that does not share it).
QString Reason(int error);

} // namespace WindowsErrors
