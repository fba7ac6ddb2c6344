#pragma once

#include <QString>

// The words for an error number of <cerrno>, the one wording of a system error
// everywhere the program reports one: the C library's ("No space left on device"),
// except where Windows means more by it: there EBUSY is a file that another program
// holds open without sharing it, "It is open in another program".
QString SystemReason(int error);
