// The pool of threads/pool.hpp: workers on std::thread, one mutex for the queue of loops and
// their counters (a loop has a few dozen tasks at most, each of tens of microseconds or more, so
// one lock per task costs nothing measurable), a condition variable the idle workers sleep on
// and one per loop its caller waits on. A product runs ten loops and more one after another, and
// waking a sleeping thread costs more than a short loop: so a worker that ran out of tasks, and a
// caller waiting for the last of its tasks, first watch for a while (kSpin) before they sleep. Its own threads rather than OpenMP: a host that runs its
// own OpenMP (or another runtime) meets no second copy of it, no environment variable changes
// what the library does, and fork and unloading are handled here.
#include "threads/pool.hpp"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zp::threads {

namespace {

std::atomic<int> g_count{1};

// How long an idle worker or a waiting caller watches before it sleeps.
constexpr std::chrono::microseconds kSpin{50};

inline void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Spins until ready() or kSpin has passed; whether ready() held.
template <class F>
bool watch(F&& ready) {
    const auto end = std::chrono::steady_clock::now() + kSpin;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready()) return true;
            pause();
        }
        if (std::chrono::steady_clock::now() >= end) return ready();
    }
}

struct Group {
    TaskFn fn;
    void* ctx;
    std::int64_t n, next = 0;
    std::atomic<std::int64_t> done{0};  // written under the pool's mutex, watched without it
    int width, joined = 0;  // workers that joined (their slots are 1..joined)
    bool queued = false;
    std::exception_ptr error;
    std::condition_variable finished;
};

struct Pool {
    std::mutex mu;
    std::condition_variable wake;  // idle workers
    std::vector<Group*> queue;     // loops that take helpers, oldest first
    std::atomic<int> queued{0};    // queue.size(), watched by idle workers without the mutex
    std::vector<std::thread> workers;
    int busy = 0;                  // workers inside a loop
    int sleeping = 0;              // workers waiting on wake
    bool stop = false;
    Pool* abandoned = nullptr;     // the chain of pools a fork left behind (see on_fork_child)

    void dequeue(Group& g) {
        if (!g.queued) return;
        queue.erase(std::find(queue.begin(), queue.end(), &g));
        queued.store(static_cast<int>(queue.size()), std::memory_order_relaxed);
        g.queued = false;
    }
    // Claims and runs tasks of g until none is left; lk holds mu on entry and on return.
    void work(Group& g, int slot, std::unique_lock<std::mutex>& lk) {
        while (g.next < g.n) {
            const std::int64_t i = g.next++;
            if (g.next == g.n) dequeue(g);
            lk.unlock();
            std::exception_ptr e;
            try {
                g.fn(g.ctx, i, slot);
            } catch (...) {
                e = std::current_exception();
            }
            lk.lock();
            if (e && !g.error) g.error = e;
            if (g.done.fetch_add(1, std::memory_order_release) + 1 == g.n) g.finished.notify_all();
        }
    }
    void worker_loop() {
        std::unique_lock<std::mutex> lk(mu);
        const auto ready = [this] { return stop || (!queue.empty() && busy < g_count.load(std::memory_order_relaxed) - 1); };
        for (;;) {
            if (!ready()) {
                lk.unlock();
                watch([this] { return queued.load(std::memory_order_relaxed) > 0; });
                lk.lock();
                ++sleeping;
                wake.wait(lk, ready);
                --sleeping;
            }
            if (stop) return;
            Group& g = *queue.front();
            const int slot = ++g.joined;
            if (g.joined >= g.width - 1) dequeue(g);
            ++busy;
            work(g, slot, lk);  // g is not touched after this: its caller may return once mu is free
            --busy;
            if (!queue.empty()) wake.notify_one();
        }
    }
};

std::mutex g_make;          // guards g_pool and g_abandoned
Pool* g_pool = nullptr;
Pool* g_abandoned = nullptr;
bool g_atfork = false;

// fork() while another thread may hold g_make: the child takes it in a known state. The child
// has none of the parent's workers, so it leaves that pool untouched (kept reachable, never
// joined) and makes a fresh one when a loop first needs it.
void on_fork_prepare() { g_make.lock(); }
void on_fork_parent() { g_make.unlock(); }
void on_fork_child() {
    if (g_pool != nullptr) {
        g_pool->abandoned = g_abandoned;
        g_abandoned = g_pool;
        g_pool = nullptr;
    }
    g_make.unlock();
}

Pool* pool() {
    std::lock_guard<std::mutex> lock(g_make);
    if (g_pool == nullptr) {
        if (!g_atfork) g_atfork = pthread_atfork(on_fork_prepare, on_fork_parent, on_fork_child) == 0;
        if (!g_atfork) return nullptr;  // without the fork handlers no thread is made
        g_pool = new Pool;
    }
    return g_pool;
}

// Stops and joins the workers when the library is unloaded (dlclose) or the process ends. A
// worker that meets this itself (a task ending the process) is left to the exit.
struct Reaper {
    ~Reaper() {
        Pool* P;
        {
            std::lock_guard<std::mutex> lock(g_make);
            P = g_pool;
            g_pool = nullptr;
        }
        if (P == nullptr) return;
        {
            std::lock_guard<std::mutex> lock(P->mu);
            P->stop = true;
        }
        P->wake.notify_all();
        bool self = false;
        for (std::thread& t : P->workers) {
            if (t.get_id() == std::this_thread::get_id()) {
                t.detach();
                self = true;
            } else {
                t.join();
            }
        }
        if (!self) delete P;
    }
} g_reaper;

}  // namespace

int count() { return g_count.load(std::memory_order_relaxed); }

void set_count(int k) {
    k = k < 1 ? 1 : k > kMaxThreads ? kMaxThreads : k;
    const int before = g_count.exchange(k, std::memory_order_relaxed);
    if (k > before) {
        Pool* P;
        {
            std::lock_guard<std::mutex> lock(g_make);
            P = g_pool;
        }
        if (P != nullptr) {
            std::lock_guard<std::mutex> lock(P->mu);
            P->wake.notify_all();  // idle workers may now join loops waiting for helpers
        }
    }
}

void run(std::int64_t n, int width, TaskFn fn, void* ctx) {
    const int k = count();
    std::int64_t w = std::min<std::int64_t>({width, k, n});
    Pool* P = w > 1 ? pool() : nullptr;
    if (P == nullptr) {
        for (std::int64_t i = 0; i < n; ++i) fn(ctx, i, 0);
        return;
    }
    Group g;
    g.fn = fn, g.ctx = ctx, g.n = n, g.width = static_cast<int>(w);
    std::unique_lock<std::mutex> lk(P->mu);
    while (static_cast<std::int64_t>(P->workers.size()) < w - 1) {
        try {
            P->workers.emplace_back([P] { P->worker_loop(); });
            // the name a host's tools show (15 bytes at most), set before the loop runs
            pthread_setname_np(P->workers.back().native_handle(), "zpoly-worker");
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the loop runs on those there are
        }
    }
    if (!P->workers.empty()) {
        P->queue.push_back(&g);
        P->queued.store(static_cast<int>(P->queue.size()), std::memory_order_relaxed);
        g.queued = true;
        for (std::int64_t i = 1, s = P->sleeping; i < w && s > 0; ++i, --s) P->wake.notify_one();
    }
    P->work(g, 0, lk);
    P->dequeue(g);
    if (g.done.load(std::memory_order_relaxed) != g.n) {
        lk.unlock();
        watch([&g] { return g.done.load(std::memory_order_acquire) == g.n; });
        lk.lock();  // also once the last task ended: its worker has let go of g when this returns
        g.finished.wait(lk, [&g] { return g.done.load(std::memory_order_relaxed) == g.n; });
    }
    lk.unlock();
    if (g.error) std::rethrow_exception(g.error);
}

}  // namespace zp::threads
