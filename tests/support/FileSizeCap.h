#pragma once

#include <sys/resource.h>

#include <csignal>

// While it lives, no file this process writes can grow past the given size: a write
// past it fails with EFBIG, the way a full disk fails it, for root too. Only the
// soft limit is lowered, so the old limit comes back afterwards. POSIX only.
class FileSizeCap
{
public:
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
    FileSizeCap(const FileSizeCap &) = delete;
    FileSizeCap &operator=(const FileSizeCap &) = delete;

    bool active() const { return m_active; }

private:
    rlimit m_saved{};
    void (*m_previousSignal)(int) = nullptr;
    bool m_active = false;
};
