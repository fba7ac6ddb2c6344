#pragma once

#include "platform/FileCalls.h"

#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>

// The writer's file calls, watched through FileCalls' seam.
namespace FileCallProbe {

// How many calls write makes; those of kind skipped are left out of the count.
inline int Count(const std::function<void()> &write, std::optional<FileCalls::Kind> skipped = std::nullopt)
{
    int calls = 0;
    FileCalls::Observe([&calls, skipped](const FileCalls::Call &call) {
        calls += !(skipped && call.kind == *skipped);
        return 0;
    });
    write();
    FileCalls::Observe({});
    return calls;
}

// For a child process: killed by SIGKILL just before its call number n (from 1), as
// kill -9 at that moment would. Windows has no SIGKILL: the process ends there at
// once, no handler or destructor run, which leaves the files the same.
inline void KillBeforeCall(int n)
{
    FileCalls::Observe([n, seen = 0](const FileCalls::Call &) mutable {
        if (++seen == n) {
#ifdef SIGKILL
            std::raise(SIGKILL);
#else
            std::_Exit(137);
#endif
        }
        return 0;
    });
}

} // namespace FileCallProbe
