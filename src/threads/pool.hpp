// The library's opt-in threads: one pool of workers per process, shared by every call and every
// host thread. The host sets the count k (zpoly_set_threads, 1 by default); with k = 1 nothing
// here creates a thread or takes a lock, and a parallel loop is the plain loop in order.
//
// A parallel loop, parallel_for(n, body), runs body(i, slot) for every i < n and returns when all
// have run. The caller runs tasks itself (slot 0) and up to k - 1 idle workers join it (slots
// 1..k-1, each slot held by one thread at a time, so per-slot scratch needs no lock); over all
// calls at once at most k - 1 workers are busy. A task may itself run a parallel loop: its
// thread is then the caller of that loop and runs its tasks, so no loop ever waits on a task
// that nobody runs (no deadlock however loops nest or host threads overlap).
//
// Which task runs on which thread never changes a result: the callers hand each task its own
// inputs and outputs, and results are put together in the same order at every k.
//
// Workers are made when a loop first needs them (at most k - 1, and no more than the tasks of
// that loop), and kept, sleeping, for later loops. After fork() the child starts a fresh pool
// when it needs one (the parent's workers do not exist there); when the library is unloaded or
// the process ends the workers are stopped and joined. A task that throws (an error handler
// throwing from a stop) is not lost: the first exception is rethrown in the caller once every
// task of the loop has ended.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

namespace zp::threads {

// The bound on k: a count above it is clamped (more workers than this would only wait on each
// other; the engine's loops have at most a few dozen tasks).
inline constexpr int kMaxThreads = 256;

// The count the host set (1 to kMaxThreads).
int count();
// Sets the count, clamped to [1, kMaxThreads]. Workers already made are kept.
void set_count(int k);

// body(ctx, i, slot) for i < n: the loop on up to `width` threads (clamped to count() and n).
using TaskFn = void (*)(void* ctx, std::int64_t i, int slot);
void run(std::int64_t n, int width, TaskFn fn, void* ctx);

// The number of slots a loop of n tasks may use (the size of per-slot scratch): min(n, count()).
inline int slots(std::int64_t n) {
    const int k = count();
    return n < k ? static_cast<int>(n < 1 ? 1 : n) : k;
}

// body(i, slot) for i < n on up to min(width, count(), n) threads.
template <class F>
inline void parallel_for(std::int64_t n, int width, F&& body) {
    if (n <= 0) return;
    if (n == 1 || width <= 1 || count() <= 1) {
        for (std::int64_t i = 0; i < n; ++i) body(i, 0);
        return;
    }
    using B = std::remove_reference_t<F>;
    run(n, width, [](void* c, std::int64_t i, int slot) { (*static_cast<B*>(c))(i, slot); },
        const_cast<void*>(static_cast<const void*>(&body)));
}
template <class F>
inline void parallel_for(std::int64_t n, F&& body) {
    parallel_for(n, count(), std::forward<F>(body));
}

}  // namespace zp::threads
