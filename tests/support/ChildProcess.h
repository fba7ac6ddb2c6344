#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

// Runs part of a test in a forked copy of the test process, so that it can give up
// root or cap its file sizes without touching the test itself. POSIX only.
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

} // namespace ChildProcess
