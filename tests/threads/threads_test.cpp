// The routines from many threads at once: shared read-only operands, private results and
// in-place copies, per-thread rounding modes, stops thrown through the error handler in several
// threads together. Every result must equal the single-threaded one to the bit. Run under
// ThreadSanitizer by the tsan preset; the root finder and the generator share unguarded state
// by design and are left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/primes.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

using Vec = std::vector<i64>;

// The same list of jobs is run first on the main thread for the expected vectors and then by every
// worker, matched by index. Several threads call one run at the same time, so its lambda must keep
// no state between calls.
struct Job {
    std::string name;
    std::function<Vec()> run;  // reads the shared operands only, returns everything it computed
};

// The last coefficient is forced nonzero so that deg() gives the true degree. n must be at least
// 1, since back() needs an element.
Vec random_poly(std::size_t n, i64 p, Rng& rng) {
    Vec f = rng.residues(n, p);
    if (f.back() == 0) f.back() = 1;
    return f;
}

// Goes by the length alone and does not look for zero top coefficients; an empty vector gives -1.
int deg(const Vec& f) { return static_cast<int>(f.size()) - 1; }

// The shared operands, made once before any thread starts and never written after.
struct Operands {
    i64 p;
    // ext_a and ext_b are flat rows of deg(ext_m) coefficients each: 27 values with a cubic ext_m
    // make 9 rows of 3.
    Vec a, b, c, m, seq, ext_a, ext_b, ext_m, bivar_a, bivar_b;
};

// The lambdas hold o by reference, so it must outlive the jobs, while p is a local and has to be
// copied. Each buffer that a routine writes is created inside the lambda; one moved outside would
// be shared by the threads.
std::vector<Job> make_jobs(const Operands& o) {
    const u64 p = static_cast<u64>(o.p);
    std::vector<Job> jobs;
    jobs.push_back({"polmul64s", [&o, p] {
        Vec c(o.a.size() + o.b.size() - 1);
        polmul64s(o.a.data(), o.b.data(), c.data(), deg(o.a), deg(o.b), p);
        return c;
    }});
    jobs.push_back({"polsqr64s", [&o, p] {
        Vec c(2 * o.a.size() - 1);
        polsqr64s(o.a.data(), c.data(), deg(o.a), p);
        return c;
    }});
    jobs.push_back({"poldiv64s", [&o, p] {
        // Divided in place, hence the copy of o.c. The returned value is appended so that the
        // comparison covers it too.
        Vec x = o.c;
        const int r = poldiv64s(x.data(), o.m.data(), deg(x), deg(o.m), p);
        x.push_back(r);
        return x;
    }});
    jobs.push_back({"polgcd64s", [&o, p] {
        Vec x = o.a, y = o.c;
        const int g = polgcd64s(x.data(), y.data(), deg(x), deg(y), p);
        x.resize(static_cast<std::size_t>(g) + 1);
        return x;
    }});
    jobs.push_back({"polgcdext64s", [&o, p] {
        const std::size_t n = o.c.size();
        Vec x = o.b, y = o.c, G(n), S(n), T(n), W(2 * n);
        int dg, ds, dt;
        polgcdext64s(x.data(), y.data(), deg(x), deg(y), G.data(), S.data(), T.data(), &dg, &ds, &dt, W.data(), p);
        // Only the coefficients up to each reported degree are compared; a degree of -1 adds none.
        Vec r(G.begin(), G.begin() + dg + 1);
        r.insert(r.end(), S.begin(), S.begin() + ds + 1);
        r.insert(r.end(), T.begin(), T.begin() + dt + 1);
        return r;
    }});
    jobs.push_back({"polpowmod64s", [&o, p] {
        Vec x = {3, 1}, C(o.m.size()), W(2 * o.m.size());
        const int d = polpowmod64s(x.data(), o.p - 1, o.m.data(), 1, deg(o.m), C.data(), W.data(), p);
        C.resize(static_cast<std::size_t>(d) + 1);
        return C;
    }});
    jobs.push_back({"BerlekampMassey64s", [&o, p] {
        const int N = static_cast<int>(o.seq.size());
        // For the 120 terms used here N / 2 is 60, so L gets 61 entries and W gets 363.
        Vec L(static_cast<std::size_t>(N / 2) + 1), W(6 * static_cast<std::size_t>(N / 2) + 3);
        const int d = BerlekampMassey64s(o.seq.data(), N, L.data(), W.data(), p);
        L.resize(static_cast<std::size_t>(d) + 1);
        return L;
    }});
    jobs.push_back({"alggcd64s", [&o, p] {  // allocates its scratch
        const int n = deg(o.ext_m);
        Vec A = o.ext_a, B = o.ext_b, G(static_cast<std::size_t>(n) + 1);
        const int da = static_cast<int>(A.size()) / n - 1, db = static_cast<int>(B.size()) / n - 1;
        std::vector<int> DA(A.size()), DB(B.size());
        // Row i starts at i * n and its degree is taken within its n coefficients.
        for (int i = 0; i <= da; ++i) DA[static_cast<std::size_t>(i)] = poldeg64s(A.data() + i * n, n - 1);
        for (int i = 0; i <= db; ++i) DB[static_cast<std::size_t>(i)] = poldeg64s(B.data() + i * n, n - 1);
        const int g = alggcd64s(A.data(), da, DA.data(), B.data(), db, DB.data(), o.ext_m.data(), n, G.data(), p);
        Vec r = {g};
        // A and DA are read after the call, so the rows and their lengths are those it left; a row
        // of degree -1 adds nothing.
        for (int i = 0; i <= g; ++i)
            for (int j = 0; j <= DA[static_cast<std::size_t>(i)]; ++j) r.push_back(A[static_cast<std::size_t>(i * n + j)]);
        return r;
    }});
    jobs.push_back({"polmulbivar64s", [&o, p] {
        const int dx = 7, dy = 5, rx = 2 * dx, ry = 2 * dy, N = rx + (rx % 2);
        Vec R(static_cast<std::size_t>((rx + 1) * (ry + 1)));
        // Here rx = 14 and ry = 10, and N, which is rx rounded up to even, is 14: 11 * 18 + 15 *
        // 17 + max(34, 121) = 574 entries.
        Vec W(static_cast<std::size_t>((ry + 1) * (N + 4) + (N + 1) * (N + 3) + std::max(2 * N + 6, (N + 1) * (N + 2) / 2 + 1)));
        polmulbivar64s(o.bivar_a.data(), o.bivar_b.data(), R.data(), dx, dy, dx, dy, rx, ry, p, W.data());
        return R;
    }});
    jobs.push_back({"TaylorShift2 and ComparePolyFactorsBivar", [&o, p] {
        Vec x = o.a;
        TaylorShift2(x.data(), deg(x), 12345, p);
        // the product check allocates: one factor, compared with itself at alpha = 0
        Vec f(2 * o.bivar_a.size());
        // Fills the first half of f; the second half stays zero.
        std::copy(o.bivar_a.begin(), o.bivar_a.end(), f.begin());
        x.push_back(ComparePolyFactorsBivar(o.bivar_a.data(), f.data(), 7, 5, 1, 0, p));
        return x;
    }});
    jobs.push_back({"Content", [&o, p] {
        Vec G(6), T(6);
        const int g = Content(o.bivar_a.data(), G.data(), 7, 7, 5, p, T.data());
        G.push_back(g);
        return G;
    }});
    jobs.push_back({"polfactor64s and polfactoredf64s", [&o, p] {  // allocate; EDF draws from its own seed
        const int n = deg(o.a);
        Vec G(2 * o.a.size()), r;
        std::vector<int> dG(o.a.size()), e(o.a.size());
        i64 lc;
        const int k = polfactor64s(o.a.data(), G.data(), dG.data(), e.data(), &lc, n, p);
        // k factors whose degrees sum to at most n have at most k + n coefficients. With n = 299,
        // k is at most 299, so the 600 entries of G are enough.
        r.assign(G.begin(), G.begin() + k + n);
        r.push_back(lc);
        const Vec lin = {6, 11, 6, 1};  // (x + 1)(x + 2)(x + 3)
        const int j = polfactoredf64s(lin.data(), G.data(), dG.data(), 3, 1, 99, p);
        // G is reused, which is fine because its earlier contents were already copied into r. A
        // linear factor takes two coefficients, so j of them take 2 * j.
        r.insert(r.end(), G.begin(), G.begin() + 2 * j);
        Vec C(o.m.size());
        r.push_back(polcomposemod64s(o.a.data(), o.b.data(), o.m.data(), C.data(), n, deg(o.b), deg(o.m), p));
        r.insert(r.end(), C.begin(), C.end());
        return r;
    }});
    jobs.push_back({"wide integers", [&o] {
        Vec r;
        uint64_t x[4] = {static_cast<uint64_t>(o.a[0]), static_cast<uint64_t>(o.a[1]), static_cast<uint64_t>(o.a[2]), 0};
        // The | 1 keeps the divisor nonzero whatever residues were drawn.
        const uint64_t v[2] = {static_cast<uint64_t>(o.b[0]) | 1, static_cast<uint64_t>(o.b[1]) | 1};
        div256(x, v);
        for (const uint64_t w : x) r.push_back(static_cast<i64>(w));
        const Reciprocal R = recip2(v);
        uint64_t z[2];
        mulrec128(z, x, x + 2, R);
        r.push_back(static_cast<i64>(z[0]));
        r.push_back(static_cast<i64>(z[1]));
        return r;
    }});
    return jobs;
}

// A type of its own, so that the catch below takes only stops raised by throw_stop. The base class
// copies the message, so line need not outlive the call.
struct Stop : std::runtime_error {
    using std::runtime_error::runtime_error;
};
[[noreturn]] void throw_stop(const char* line) { throw Stop(line); }

TEST(Threads, SharedOperandsGiveTheSingleThreadedResults) {
    Rng rng;
    for (const i64 p : {kP31, kP50Down, kP63}) {
        SCOPED_TRACE(p);
        Operands o;
        o.p = p;
        o.a = random_poly(300, p, rng);
        o.b = random_poly(211, p, rng);
        o.c = random_poly(420, p, rng);
        o.m = random_poly(97, p, rng);
        o.seq = rng.residues(120, p);
        o.ext_m = {1, 2, 0, 1};  // a monic cubic
        o.ext_a = rng.residues(3 * 9, p);
        o.ext_b = rng.residues(3 * 6, p);
        o.ext_a.back() = o.ext_b.back() = 1;
        o.bivar_a = rng.residues(8 * 6, p);
        o.bivar_b = rng.residues(8 * 6, p);
        const std::vector<Job> jobs = make_jobs(o);
        std::vector<Vec> want;
        // Computed before any worker starts and before the throwing handler is installed.
        for (const Job& j : jobs) want.push_back(j.run());

        constexpr int kThreads = 8, kRounds = 3;
        // Each thread writes only its own element of wrong and caught, so neither needs a lock.
        std::vector<std::vector<std::string>> wrong(kThreads);
        std::vector<int> caught(kThreads, 0);
        // Installed once for all the workers, before the first of them starts.
        const zpoly_error_handler before = zpoly_set_error_handler(throw_stop);
        std::vector<std::thread> pool;
        for (int t = 0; t < kThreads; ++t) {
            pool.emplace_back([&, t] {
                // Threads 1 and 5 round upward, 3 and 7 toward zero; the even ones keep the mode
                // inherited from the main thread.
                if (t % 4 == 1) std::fesetround(FE_UPWARD);  // the rounding mode is per thread
                if (t % 4 == 3) std::fesetround(FE_TOWARDZERO);
                for (int round = 0; round < kRounds; ++round) {
                    for (std::size_t k = 0; k < jobs.size(); ++k) {
                        // Threads start at different jobs so that different routines overlap. The
                        // step 7 has no common factor with the 13 jobs, so a round runs each once:
                        // thread 0 begins 0, 7, 1, 8. With a multiple of 7 jobs, some would be
                        // skipped.
                        const std::size_t i = (k * 7 + static_cast<std::size_t>(t + round)) % jobs.size();
                        if (jobs[i].run() != want[i]) wrong[static_cast<std::size_t>(t)].push_back(jobs[i].name);
                    }
                    try {  // a stop in several threads at once, thrown through the library
                        Vec x = {1, 2};
                        // The degree -1 marks the second operand as the zero polynomial, which
                        // raises the stop.
                        polgcd64s(x.data(), x.data(), 1, -1, 7);
                    } catch (const Stop& e) {
                        caught[static_cast<std::size_t>(t)] += std::string(e.what()) == "division by zero";
                    }
                }
                std::fesetround(FE_TONEAREST);
            });
        }
        // The joins must come before wrong and caught are read, and before o and jobs, which the
        // workers use, go out of scope.
        for (std::thread& th : pool) th.join();
        // Puts the earlier handler back and checks that throw_stop was still the installed one.
        EXPECT_EQ(zpoly_set_error_handler(before), &throw_stop);
        for (int t = 0; t < kThreads; ++t) {
            // The message is evaluated only when the check fails, so element 0 exists whenever it
            // is read.
            EXPECT_TRUE(wrong[static_cast<std::size_t>(t)].empty()) << "thread " << t << ": " << wrong[static_cast<std::size_t>(t)][0];
            EXPECT_EQ(caught[static_cast<std::size_t>(t)], kRounds);
        }
    }
}

// Installing handlers from many threads while others stop: each exchange returns one that was
// installed, never a torn value.
TEST(Threads, SettingTheHandlerIsAtomic) {
    // Installed before the threads start, so even the first exchange must return throw_stop.
    const zpoly_error_handler before = zpoly_set_error_handler(throw_stop);
    std::vector<std::thread> pool;
    std::vector<int> bad(8, 0);
    for (int t = 0; t < 8; ++t) {
        pool.emplace_back([&, t] {
            for (int i = 0; i < 1000; ++i) {
                const zpoly_error_handler h = zpoly_set_error_handler(throw_stop);
                bad[static_cast<std::size_t>(t)] += h != &throw_stop;
            }
        });
    }
    for (std::thread& th : pool) th.join();
    for (const int b : bad) EXPECT_EQ(b, 0);
    // Restored only after the joins; any earlier, a thread could get the old handler back and
    // count it as bad.
    zpoly_set_error_handler(before);
}

}  // namespace
