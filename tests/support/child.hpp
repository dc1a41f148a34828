// Runs a callable in a forked child and captures what it prints on standard output and how it
// ends: the way to check printed lines and the error stops (which exit the process).
#pragma once

#include <functional>
#include <string>

namespace zpt {

struct ChildResult {
    std::string out;     // everything the child wrote to standard output
    bool exited = false; // ended by exit (not by a signal)
    int status = -1;     // exit status when exited, else the signal number
};

// The child's stdout is flushed when fn returns, then the child exits with status 0.
ChildResult run_in_child(const std::function<void()>& fn);

}  // namespace zpt
