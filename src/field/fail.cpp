#include "field/fail.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "zpoly.h"

namespace zp {

namespace {
std::atomic<zpoly_error_handler> g_handler{nullptr};
}

// The handler may throw (C++ hosts) or longjmp (C hosts) out of here; it is called, not
// wrapped, so nothing in this frame stands in the way of either.
void fail(const char* line) {
    if (const zpoly_error_handler h = g_handler.load(std::memory_order_acquire)) h(line);
    std::printf("%s\n", line);
    std::exit(1);  // flushes standard output
}

}  // namespace zp

extern "C" {

ZPOLY_API zpoly_error_handler zpoly_set_error_handler(zpoly_error_handler handler) {
    return zp::g_handler.exchange(handler, std::memory_order_acq_rel);
}

}  // extern "C"
