// kvz-process-meter PROGRAM [ARGS...]
//
// Runs PROGRAM once, its output discarded, and prints one line:
//   cpu_ms=<user + system CPU time> wall_ms=<spawn to exit> peak_rss_kib=<ru_maxrss> status=<exit status>
// from the kernel's resource accounting of that one child (wait4), to the
// microsecond, which /usr/bin/time's centiseconds are too coarse for.

#include <chrono>
#include <cstdio>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: kvz-process-meter PROGRAM [ARGS...]\n");
        return 2;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int failed = posix_spawnp(&child, argv[1], &actions, nullptr, argv + 1, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        std::fprintf(stderr, "kvz-process-meter: cannot start %s\n", argv[1]);
        return 2;
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        std::perror("kvz-process-meter: wait4");
        return 2;
    }
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    auto ms = [](const timeval &t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    std::printf("cpu_ms=%.3f wall_ms=%.3f peak_rss_kib=%ld status=%d\n", ms(usage.ru_utime) + ms(usage.ru_stime), wall,
                usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 0;
}
