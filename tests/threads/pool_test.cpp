// The opt-in threads (zpoly_set_threads): every parallel road of the transform engine and what
// stands on it gives the one-thread result to the bit at 2, 3 and 8 threads; the pool under
// several host threads at once, nested loops, a changing count and exceptions; fork with the
// workers running; the count's clamping; and a library loaded with dlopen that makes no thread
// until asked and joins its workers at dlclose. Run under ThreadSanitizer by the tsan preset.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kernels/transform/transform.hpp"
#include "support/child.hpp"
#include "support/primes.hpp"
#include "threads/pool.hpp"
#include "zpoly.h"

// The children of the fork tests start threads after a fork of a threaded program, which
// ThreadSanitizer supports but by default refuses.
extern "C" const char* __tsan_default_options() { return "die_after_fork=0"; }

using namespace zpt;

namespace {

using Vec = std::vector<i64>;

Vec random_poly(std::size_t n, i64 p, Rng& rng) {
    Vec f = rng.residues(n, p);
    if (f.back() == 0) f.back() = 1;
    return f;
}
int deg(const Vec& f) { return static_cast<int>(f.size()) - 1; }

// Sets the count for a scope and puts back the one before.
struct ThreadCount {
    int before;
    explicit ThreadCount(int k) : before(zpoly_get_threads()) { zpoly_set_threads(k); }
    ~ThreadCount() { zpoly_set_threads(before); }
};

struct Case {
    std::string name;
    std::function<Vec()> run;
};

// Every road of ntt_parallel.hpp: one block of 2^k points with both factors spread or only the
// short one, of 3*2^k points, squares of both, the fused product, blocks side by side and block
// after block (C on A), and the routines built on products.
std::vector<Case> cases(i64 p, Rng& rng) {
    const u64 up = static_cast<u64>(p);
    const zp::Modulus M = zp::make_modulus(up);
    auto product = [up](Vec a, Vec b) {
        Vec c(a.size() + b.size() - 1);
        polmul64s(a.data(), b.data(), c.data(), deg(a), deg(b), up);
        return c;
    };
    auto engine = [M](const Vec& a, const Vec& b, bool square) {
        Vec c(a.size() + b.size() - 1);
        EXPECT_TRUE(zp::detail::transform_product(a.data(), static_cast<i64>(a.size()), b.data(), static_cast<i64>(b.size()),
                                                  c.data(), square, M));
        return c;
    };
    const Vec a = random_poly(16384, p, rng), b = random_poly(16000, p, rng);  // 2^15 points, both spread
    const Vec c = random_poly(24000, p, rng), d = random_poly(6000, p, rng);   // 2^15, the short one spread
    const Vec e = random_poly(24000, p, rng), f = random_poly(23990, p, rng);  // 3*2^14 points
    const Vec g = random_poly(300000, p, rng), h = random_poly(6000, p, rng);  // blocks
    const Vec acc = rng.residues(g.size() + h.size() - 1, p);
    // past the buffers kept warm: the primes in turn, the blocks one after another
    const Vec a2 = random_poly(1 << 18, p, rng), b2 = random_poly((1 << 18) - 5, p, rng);
    const Vec g2 = random_poly(1 << 20, p, rng), h2 = random_poly(1 << 16, p, rng);
    std::vector<Case> v;
    v.push_back({"product, both spread", [=] { return engine(a, b, false); }});
    v.push_back({"product, short one spread", [=] { return engine(c, d, false); }});
    v.push_back({"product, 3*2^k points", [=] { return engine(e, f, false); }});
    v.push_back({"square, 2^k points", [=] { return engine(a, a, true); }});
    v.push_back({"square, 3*2^k points", [=] { return engine(e, e, true); }});
    v.push_back({"fused product", [=] {
        Vec r = acc;
        EXPECT_TRUE(zp::detail::transform_product_add(g.data(), static_cast<i64>(g.size()), h.data(),
                                                      static_cast<i64>(h.size()), r.data(), M));
        return r;
    }});
    v.push_back({"blocks side by side", [=] { return product(g, h); }});
    v.push_back({"product, primes in turn", [=] { return engine(a2, b2, false); }});
    v.push_back({"blocks in turn", [=] { return engine(g2, h2, false); }});
    v.push_back({"blocks on C = A", [=] {
        Vec r = g;
        r.resize(g.size() + h.size() - 1);
        polmul64s(r.data(), h.data(), r.data(), deg(g), deg(h), up);
        return r;
    }});
    v.push_back({"polsqr64s", [=] {
        Vec r(2 * c.size() - 1);
        polsqr64s(c.data(), r.data(), deg(c), up);
        return r;
    }});
    v.push_back({"poldiv64s", [=] {
        Vec x = product(a, b);
        for (std::size_t i = 0; i < 100; ++i) x[i] = (x[i] + 1) % p;
        x.push_back(poldiv64s(x.data(), b.data(), static_cast<int>(x.size()) - 1, deg(b), up));
        return x;
    }});
    v.push_back({"polgcd64s", [=] {
        Vec x = product(e, d), y = product(f, d);
        const int r = polgcd64s(x.data(), y.data(), deg(x), deg(y), up);
        x.resize(static_cast<std::size_t>(r) + 1);
        return x;
    }});
    v.push_back({"polgcd64s, coefficients outside [0, p) and zero tops", [=] {  // reduced at entry
        Vec x = product(e, d), y = product(f, d);
        for (std::size_t i = 0; i < x.size(); i += 3) x[i] -= p;
        for (std::size_t i = 1; i < y.size(); i += 5) y[i] = -y[i];
        x.push_back(0), x.push_back(p);
        const int r = polgcd64s(x.data(), y.data(), deg(x), deg(y), up);
        x.resize(static_cast<std::size_t>(r) + 1);
        return x;
    }});
    v.push_back({"polpowmod64s", [=] {
        Vec base = {3, 1}, C(b.size()), W(2 * b.size());
        const int r = polpowmod64s(base.data(), p - 2, b.data(), 1, deg(b), C.data(), W.data(), up);
        C.resize(static_cast<std::size_t>(r) + 1);
        return C;
    }});
    v.push_back({"BerlekampMassey64s", [=] {
        const int N = 16000;
        Vec s(a.begin(), a.begin() + 4000);  // a recurrence of order 4000 (its first terms random)
        s.resize(N);
        for (int i = 4000; i < N; ++i) {
            unsigned __int128 t = 0;
            for (int j = 1; j <= 3; ++j) t += static_cast<unsigned __int128>(s[static_cast<std::size_t>(i - j * 1000)]) * static_cast<u64>(b[static_cast<std::size_t>(j)]);
            s[static_cast<std::size_t>(i)] = static_cast<i64>(t % up);
        }
        Vec L(N / 2 + 1), W(6 * (N / 2) + 3);
        const int r = BerlekampMassey64s(s.data(), N, L.data(), W.data(), up);
        L.resize(static_cast<std::size_t>(r) + 1);
        return L;
    }});
    return v;
}

// The same inputs at 1, 2, 3 and 8 threads, bit for bit, at the three classes of p.
TEST(ThreadCount, EveryParallelRoadGivesTheOneThreadResult) {
    Rng rng;
    for (const i64 p : {kP31, kP50Down, kP63}) {
        SCOPED_TRACE(p);
        const std::vector<Case> v = cases(p, rng);
        std::vector<Vec> want;
        {
            const ThreadCount one(1);
            for (const Case& c : v) want.push_back(c.run());
        }
        for (const int k : {2, 3, 8}) {
            const ThreadCount many(k);
            for (std::size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i].run(), want[i]) << v[i].name << " at " << k << " threads";
        }
    }
}

// Several host threads calling at once share the workers, while another changes the count.
TEST(ThreadCount, HostThreadsShareThePool) {
    Rng rng;
    const i64 p = kP50Down;
    const Vec a = random_poly(20000, p, rng), b = random_poly(15000, p, rng);  // on threads from 2^15 points
    Vec want(a.size() + b.size() - 1);
    polmul64s(a.data(), b.data(), want.data(), deg(a), deg(b), static_cast<u64>(p));
    const ThreadCount k(4);
    std::atomic<bool> done{false};
    std::thread changer([&] {
        for (int i = 0; !done.load(); ++i) {
            zpoly_set_threads(1 + i % 6);
            std::this_thread::yield();
        }
    });
    std::vector<int> wrong(5, 0);
    std::vector<std::thread> hosts;
    for (int t = 0; t < 5; ++t) {
        hosts.emplace_back([&, t] {
            Vec c(want.size());
            for (int r = 0; r < 6; ++r) {
                polmul64s(a.data(), b.data(), c.data(), deg(a), deg(b), static_cast<u64>(p));
                wrong[static_cast<std::size_t>(t)] += c != want;
            }
        });
    }
    for (std::thread& h : hosts) h.join();
    done = true;
    changer.join();
    for (const int w : wrong) EXPECT_EQ(w, 0);
}

// The pool itself: loops nested in loops' tasks from several host threads end (no deadlock),
// every task runs once, at most k - 1 workers work at once beside the callers, and an exception
// of a task reaches its caller after the others ended.
TEST(ThreadCount, NestedLoopsAndExceptions) {
    const ThreadCount k(3);
    constexpr int kHosts = 4, kOuter = 6, kInner = 5;
    std::atomic<int> running{0}, most{0};
    std::vector<std::vector<int>> ran(kHosts, std::vector<int>(kOuter * kInner, 0));
    std::vector<std::thread> hosts;
    for (int t = 0; t < kHosts; ++t) {
        hosts.emplace_back([&, t] {
            zp::threads::parallel_for(kOuter, [&](i64 i, int) {
                zp::threads::parallel_for(kInner, [&](i64 j, int) {
                    const int now = ++running;
                    int m = most.load();
                    while (now > m && !most.compare_exchange_weak(m, now)) {
                    }
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    ++ran[static_cast<std::size_t>(t)][static_cast<std::size_t>(i * kInner + j)];
                    --running;
                });
            });
        });
    }
    for (std::thread& h : hosts) h.join();
    for (const auto& r : ran) EXPECT_EQ(std::count(r.begin(), r.end(), 1), kOuter * kInner);
    EXPECT_LE(most.load(), kHosts + 2);

    std::atomic<int> ended{0};
    EXPECT_THROW(zp::threads::parallel_for(8, [&](i64 i, int) {
                     ++ended;
                     if (i == 3) throw std::runtime_error("task");
                 }),
                 std::runtime_error);
    EXPECT_EQ(ended.load(), 8);
    // the slots of one loop are distinct among the threads running it at once
    std::vector<std::atomic<int>> holders(3);
    std::atomic<int> clash{0};
    zp::threads::parallel_for(24, [&](i64, int slot) {
        if (++holders[static_cast<std::size_t>(slot)] != 1) ++clash;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        --holders[static_cast<std::size_t>(slot)];
    });
    EXPECT_EQ(clash.load(), 0);
}

TEST(ThreadCount, ClampsInsteadOfFailing) {
    const ThreadCount keep(1);
    const std::pair<int, int> table[] = {{1, 1}, {0, 1}, {-1, 1}, {INT_MIN, 1}, {7, 7}, {256, 256}, {257, 256}, {INT_MAX, 256}};
    for (const auto& [k, got] : table) {
        zpoly_set_threads(k);
        EXPECT_EQ(zpoly_get_threads(), got) << k;
    }
    // a huge count makes only as many workers as a product has tasks, and the same result
    Rng rng;
    const Vec a = random_poly(17000, kP31, rng);
    Vec want(2 * a.size() - 1), got(want.size());
    zpoly_set_threads(1);
    polsqr64s(a.data(), want.data(), deg(a), kP31);
    zpoly_set_threads(INT_MAX);
    polsqr64s(a.data(), got.data(), deg(a), kP31);
    EXPECT_EQ(got, want);
}

// fork() while the workers exist and while another host thread runs parallel products: the
// child computes with threads (a fresh pool) and gets the same result. Under AddressSanitizer
// the other thread rests while the parent forks: gcc 12's sanitizer allocator keeps its lock
// across fork(), so a child forked while another thread allocates can hang in its first malloc
// (glibc's allocator, as in a host's build, resets its locks in the child).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRestAcrossFork = true;
#else
constexpr bool kRestAcrossFork = false;
#endif
TEST(ThreadCount, ForkedChildComputesWithThreads) {
    Rng rng;
    const i64 p = kP63;
    const Vec a = random_poly(20000, p, rng), b = random_poly(18000, p, rng);
    Vec want(a.size() + b.size() - 1);
    {
        const ThreadCount one(1);
        polmul64s(a.data(), b.data(), want.data(), deg(a), deg(b), static_cast<u64>(p));
    }
    const ThreadCount k(4);
    std::atomic<bool> done{false}, rest{false}, resting{false};
    std::thread busy([&] {
        Vec c(want.size());
        while (!done.load()) {
            resting = rest.load();
            if (!resting) polmul64s(a.data(), b.data(), c.data(), deg(a), deg(b), static_cast<u64>(p));
        }
    });
    for (int round = 0; round < 3; ++round) {
        if (kRestAcrossFork) {
            rest = true;
            while (!resting.load()) std::this_thread::yield();
        }
        const ChildResult r = run_in_child(
            [&] {
                Vec c(want.size());
                polmul64s(a.data(), b.data(), c.data(), deg(a), deg(b), static_cast<u64>(p));
                zpoly_set_threads(3);
                Vec d(want.size());
                polmul64s(a.data(), b.data(), d.data(), deg(a), deg(b), static_cast<u64>(p));
                std::printf("%s\n", c == want && d == want ? "same" : "different");
            },
            60);
        rest = false;
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "same\n");
    }
    done = true;
    busy.join();
}

// The library's workers alive in this process (they are named so; sanitizers run threads of
// their own).
int live_threads() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(e.path() / "comm");
        std::string name;
        std::getline(comm, name);
        n += name == "zpoly-worker";
    }
    return n;
}

// The shared library loaded by a host: no thread until the host asks for them, workers while it
// computes with them, none left after dlclose.
TEST(ThreadCount, DlcloseJoinsTheWorkers) {
    const int before = live_threads();
    void* lib = dlopen(ZPOLY_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    using Mul = int (*)(const int64_t*, const int64_t*, int64_t*, int, int, uint64_t);
    using Set = void (*)(int);
    using Get = int (*)();
    const auto mul = reinterpret_cast<Mul>(dlsym(lib, "polmul64s"));
    const auto set = reinterpret_cast<Set>(dlsym(lib, "zpoly_set_threads"));
    const auto get = reinterpret_cast<Get>(dlsym(lib, "zpoly_get_threads"));
    ASSERT_TRUE(mul && set && get);
    Rng rng;
    const Vec a = random_poly(20000, kP50Down, rng), b = random_poly(19000, kP50Down, rng);
    Vec one(a.size() + b.size() - 1), four(one.size());
    EXPECT_EQ(get(), 1);
    mul(a.data(), b.data(), one.data(), deg(a), deg(b), kP50Down);
    EXPECT_EQ(live_threads(), before);  // the default makes no thread
    set(4);
    mul(a.data(), b.data(), four.data(), deg(a), deg(b), kP50Down);
    EXPECT_EQ(four, one);
    EXPECT_GT(live_threads(), before);
    ASSERT_EQ(dlclose(lib), 0);
    EXPECT_EQ(live_threads(), before);
}

}  // namespace
