#pragma once

#include "platform/Exception.h"

#include <QString>

// What the program hands back to the shell. Scripts tell a mistyped command line
// from a file problem by these.
enum class ExitCode : int {
    Success = 0,
    FileError = 1,  // a file that is missing, unreadable, unwritable or too short
    UsageError = 2, // a command line that cannot be carried out as written
};

// A reason to stop, worded for the one line the user sees on standard error.
// Thrown before anything is written whenever the command line itself is at fault.
class CliError : public Exception
{
public:
    CliError(ExitCode code, const QString &message) : Exception(message), m_code(code) {}
    ExitCode Code() const { return m_code; }

private:
    ExitCode m_code;
};

inline CliError UsageError(const QString &message)
{
    return CliError(ExitCode::UsageError, message);
}

inline CliError FileError(const QString &message)
{
    return CliError(ExitCode::FileError, message);
}
