/*
 * Run forks the test process, runs the task in the child and hands its bytes back through a pipe;
 * the result counts only when the child exits with status 0. The other functions change the
 * calling process's own user and limits, so calling them inside Run's task leaves the test itself
 * untouched.
 */
#include "support/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ChildProcess {

namespace {

bool WriteAll(int fd, const QByteArray &bytes)
{
    // Loops over partial writes and retries on EINTR; a write that returns zero counts as failure
    // rather than spinning.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray ReadAll(int fd)
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return bytes;
        bytes.append(buffer, n);
    }
}

} // namespace

std::optional<QByteArray> Run(const std::function<QByteArray()> &task)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    // Whatever sits in the stdio buffers would otherwise be printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(fds[0]);
        // Exit 1 means the report could not be written and 2 means the task threw; Run returns
        // nothing for either.
        int status = 1;
        try {
            status = WriteAll(fds[1], task()) ? 0 : 1;
        } catch (...) {
            status = 2;
        }
        ::_exit(status);
    }
    ::close(fds[1]);
    // The parent's write end was closed first, or this read would never see end of file. Reading
    // before waitpid keeps a child whose report is larger than the pipe's buffer from blocking
    // forever.
    const QByteArray report = ReadAll(fds[0]);
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return report;
}

bool IsRoot()
{
    return ::geteuid() == 0;
}

bool BecomeNobody()
{
    constexpr uid_t nobody = 65534;
    constexpr gid_t nogroup = 65534;
    // Groups first: once the user is nobody, it may no longer change them.
    if (::setgroups(0, nullptr) != 0 || ::setgid(nogroup) != 0 || ::setuid(nobody) != 0)
        return false;
    // The final setuid(0) must fail: if it succeeded, root could still be had back.
    return ::getuid() == nobody && ::geteuid() == nobody && ::getegid() == nogroup && ::setuid(0) != 0;
}

bool LimitFileSize(qint64 bytes)
{
    // Ignored so that a write past the cap fails with EFBIG instead of the signal ending the
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

bool LimitAddressSpace(qint64 bytes)
{
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

} // namespace ChildProcess
