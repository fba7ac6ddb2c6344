#pragma once

#include <QtGlobal>

#ifdef Q_OS_WIN
#include "platform/FileCalls.h"

#include <cerrno>
#else
#include <csignal>

#include <sys/resource.h>
#endif

// While it lives, no file this process writes can grow past the given size: a write
// past it fails with EFBIG, the way a full disk fails it, for root too. On Unix only
// the soft limit is lowered, so the old limit comes back afterwards. Windows has no
// such limit: there the program's own file calls are refused past the size, through
// FileCalls' seam, which sees every write the file code makes.
class FileSizeCap
{
public:
#ifdef Q_OS_WIN
    explicit FileSizeCap(qint64 bytes)
    {
        FileCalls::Observe([bytes](const FileCalls::Call &call) {
            const bool grows = call.kind == FileCalls::Kind::Reserve || call.kind == FileCalls::Kind::Resize;
            const qint64 end = call.kind == FileCalls::Kind::Write ? call.position + call.size
                : grows                                            ? call.position
                                                                   : 0;
            return end > bytes ? EFBIG : 0;
        });
    }
    ~FileSizeCap()
    {
        FileCalls::Observe({});
    }
    bool active() const
    {
        return true;
    }
#else
    explicit FileSizeCap(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit capped = m_saved;
        capped.rlim_cur = bytes;
        m_active = ::setrlimit(RLIMIT_FSIZE, &capped) == 0;
    }
    ~FileSizeCap()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousSignal);
    }
    bool active() const
    {
        return m_active;
    }
#endif
    FileSizeCap(const FileSizeCap &) = delete;
    FileSizeCap &operator=(const FileSizeCap &) = delete;

#ifndef Q_OS_WIN
private:
    rlimit m_saved{};
    void (*m_previousSignal)(int) = nullptr;
    bool m_active = false;
#endif
};
