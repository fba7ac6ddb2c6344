#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Runs part of a test in a forked copy of the test process, or a program, so that it
// can give up root or cap its file sizes without touching the test itself. Forking
// and the child's settings are POSIX only; RunProgram starts a program anywhere.
namespace ChildProcess {

constexpr bool Supported =
#ifdef Q_OS_UNIX
    true;
#else
    false;
#endif

// Runs task in the child and returns what it handed back, or nothing when the child
// did not finish normally. The child ends with _exit: no destructor of the parent's
// objects (temporary folders included) runs there.
std::optional<QByteArray> Run(const std::function<QByteArray()> &task);

bool IsRoot();

// Makes the calling process the unprivileged user nobody (65534) with no
// supplementary groups, for good. True only if root cannot be had back.
bool BecomeNobody();

// Caps the size of every file the calling process writes: a write past it fails
// with EFBIG instead of ending the process.
bool LimitFileSize(qint64 bytes);

// Caps the calling process's address space: allocations past it fail.
bool LimitAddressSpace(qint64 bytes);

// How RunProgram starts a program.
struct ProgramOptions
{
    QString workingDirectory;
    // Run as the user nobody when the test runs as root.
    bool asNobody = false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // When not 0, no file the program writes can grow past this size: a write past
    // it fails the way a full disk fails it.
    qint64 fileSizeCap = 0;
    // The cap's signal left at its default, which ends a program that does not ignore it.
    bool fileSizeSignalDefault = false;
    // When not 0, the program's address space is capped: allocations past it fail.
    qint64 addressSpaceCap = 0;
    // A working folder given as bytes, for names that are not UTF-8.
    QByteArray nativeWorkingDirectory;
    // Where standard output goes, when not to the test.
    QString standardOutputFile;
    // Standard output a pipe whose reader has gone, the pipe's signal at its default,
    // as for "program | head -c 0" once head has ended (Unix).
    bool standardOutputClosedPipe = false;
    // A run that takes longer counts as hanging: it is killed, and the outcome says so.
    int timeoutMs = 120000;
};

// The exit status of a program whose child could not be set up as asked.
constexpr int kSetupFailed = 125;

struct ProgramOutcome
{
    int exitCode = -1; // -1: it crashed or hung
    QString out;
    QString err;
};

// Runs program with arguments and waits for it; its output read as UTF-8, which
// kvz-color writes on every system.
ProgramOutcome RunProgram(const QString &program, const QStringList &arguments, const ProgramOptions &options = {});

} // namespace ChildProcess
