// The library's one failure policy: print a single line on standard output, end the process
// with exit status 1. Every stop (out of memory, division by zero, ...) goes through here.
#pragma once

namespace zp {

[[noreturn]] void fail(const char* line);

}  // namespace zp
