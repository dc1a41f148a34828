#include "support/child.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace zpt {

ChildResult run_in_child(const std::function<void()>& fn, unsigned seconds) {
    ChildResult res;
    int fds[2];
    if (pipe(fds) != 0) return res;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) return res;
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        if (seconds > 0) alarm(seconds);
        fn();
        std::fflush(stdout);
        _exit(0);
    }
    close(fds[1]);
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        if (res.out.size() < kChildOutputMax) res.out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    res.exited = WIFEXITED(st);
    res.status = res.exited ? WEXITSTATUS(st) : WTERMSIG(st);
    return res;
}

}  // namespace zpt

// The out-of-memory tests ask the allocator for more than exists; under AddressSanitizer that
// must come back as a null pointer (as from malloc) rather than abort the process.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
