#pragma once

#include <optional>

// The editor's own options, answered before anything needs a display: --help and
// --version print to standard output and end the program. Every other argument is
// left to Qt (-platform, -display, ...).
// Returns the exit status when an option was answered, nothing when the window opens.
std::optional<int> AnswerCommandLine(int argc, const char *const *argv);
