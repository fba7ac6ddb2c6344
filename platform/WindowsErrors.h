#pragma once

// Windows' error codes as the <cerrno> numbers the rest of the program reports, so
// that a full disk or a refused file reads the same on every system (SystemReason).
namespace WindowsErrors {

// The number for a code of GetLastError(); EIO for one without a counterpart.
int ErrnoOf(unsigned long code);
// ErrnoOf(GetLastError()).
int LastErrno();

} // namespace WindowsErrors
