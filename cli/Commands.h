#pragma once

#include <QStringList>

#include <functional>

// The commands. Each takes its arguments with the program and command names
// first ("kvz-color", "show", ...), prints its result, and returns the exit status;
// a failure is thrown as a CliError.
int RunShow(const QStringList &arguments);
int RunPatch(const QStringList &arguments);
int RunExport(const QStringList &arguments);
int RunChecksum(const QStringList &arguments);
int RunInfo(const QStringList &arguments);
int RunDiff(const QStringList &arguments);
int RunApply(const QStringList &arguments);

// The whole command line, as main() receives it: picks the command, answers --help
// and --version, and turns every CliError into its one line on standard error and
// its exit status.
int RunCommandLine(int argc, const char *const *argv);

// Runs one command: a CliError becomes its one line on standard error and its exit
// status; any other exception (the core's file errors) its message and status 1, and
// running out of memory "not enough memory to <task>".
int ReportingFailures(const std::function<int()> &run, const QString &task);
