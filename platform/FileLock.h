#pragma once

class QFileDevice;

// Takes an exclusive lock on an open file itself (not on a lock file beside it), so
// that two programs patching the same ROM take turns. Waits while another holder
// has it, up to a few seconds. The lock is held until the file is closed.
// Throws SystemError with the system's reason, or, when another program held it all
// that time, EWOULDBLOCK and "it is being written by another program; try again".
void LockExclusively(QFileDevice &file);
