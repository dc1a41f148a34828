// Runs a callable in a forked child and captures what it prints on standard output and how it
// ends: the way to check printed lines and the error stops (which exit the process).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace zpt {

struct ChildResult {
    std::string out;     // what the child wrote to standard output (at most kChildOutputMax bytes)
    bool exited = false; // ended by exit (not by a signal)
    int status = -1;     // exit status when exited, else the signal number (SIGALRM: time limit)
};

// Output beyond this is read and dropped, so a child printing without end cannot exhaust memory.
inline constexpr std::size_t kChildOutputMax = 1 << 20;

// The child's stdout is flushed when fn returns, then the child exits with status 0. With
// seconds > 0 the child is killed by SIGALRM after that much time.
ChildResult run_in_child(const std::function<void()>& fn, unsigned seconds = 0);

}  // namespace zpt
