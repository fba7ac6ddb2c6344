#pragma once

#include "platform/Exception.h"
#include "platform/SystemReason.h"

// A failure of the system's, or of the program's own, on a file whose name the
// thrower does not put in the message: its Message() is the reason alone, and the
// caller that knows the file puts the name in front. Code() is the error number of
// <cerrno>, 0 for a reason of the program's own ("it is not a regular file").
class SystemError : public Exception
{
public:
    // The system's words for code (SystemReason).
    explicit SystemError(int code) : Exception(SystemReason(code)), m_code(code) {}
    // Other words for code: a case the number does not tell apart, or 0 for the program's own.
    SystemError(int code, const QString &reason) : Exception(reason), m_code(code) {}
    int Code() const { return m_code; }

private:
    int m_code;
};
