#include "support/ChildProcess.h"

#include <QProcess>

#ifdef Q_OS_UNIX
#include <csignal>

#include <unistd.h>
#endif

// Starting a program works everywhere; the settings made in the child between fork
// and exec (another user, caps on file size and address space) exist on Unix only.
namespace ChildProcess {

ProgramOutcome RunProgram(const QString &program, const QStringList &arguments, const ProgramOptions &options)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(options.environment);
    if (!options.workingDirectory.isEmpty())
        process.setWorkingDirectory(options.workingDirectory);
    if (!options.standardOutputFile.isEmpty())
        process.setStandardOutputFile(options.standardOutputFile);
#ifdef Q_OS_UNIX
    const bool becomeNobody = options.asNobody && IsRoot();
    // Runs in the child between fork and exec; these settings outlive the exec.
    process.setChildProcessModifier([becomeNobody, options] {
        if (becomeNobody && !BecomeNobody())
            ::_exit(kSetupFailed);
        if (options.fileSizeCap != 0) {
            if (!LimitFileSize(options.fileSizeCap))
                ::_exit(kSetupFailed);
            if (options.fileSizeSignalDefault)
                std::signal(SIGXFSZ, SIG_DFL);
        }
        if (options.addressSpaceCap != 0 && !LimitAddressSpace(options.addressSpaceCap))
            ::_exit(kSetupFailed);
        if (!options.nativeWorkingDirectory.isEmpty() && ::chdir(options.nativeWorkingDirectory.constData()) != 0)
            ::_exit(kSetupFailed);
        if (options.standardOutputClosedPipe) {
            int ends[2];
            if (::pipe(ends) != 0 || ::dup2(ends[1], STDOUT_FILENO) < 0)
                ::_exit(kSetupFailed);
            ::close(ends[0]);
            ::close(ends[1]);
            std::signal(SIGPIPE, SIG_DFL);
        }
    });
#endif
    process.start();
    ProgramOutcome outcome;
    if (!process.waitForFinished(options.timeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return outcome;
    }
    outcome.exitCode = process.exitCode();
    outcome.out = QString::fromUtf8(process.readAllStandardOutput());
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

} // namespace ChildProcess
