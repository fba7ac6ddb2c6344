#pragma once

#include <QString>

// The program's only ways to the terminal.

// Text as it is, on standard output. Throws a file CliError with the system's
// reason when standard output does not take it all (a full disk, a closed pipe).
void PrintOut(const QString &text);
// One line on standard error, after the program's name: "kvz-color: <line>".
void PrintError(const QString &line);
