// Shared by the benchmark programs: the core clock, to turn times into cycles per term, random
// operands and the per-term counters.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

namespace zpbench {

// The thread's processor time in seconds: the counters below are per processor second too, so
// time the thread spends descheduled on a busy machine changes neither.
inline double thread_seconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Core cycles per second: 1000 dependent additions (one cycle each) per pass, best of five.
inline double core_hz() {
    static const double hz = [] {
        std::uint64_t x = 0;
        double best = 0;
        for (int round = 0; round < 5; ++round) {
            const double t0 = thread_seconds();
            for (int i = 0; i < 20000; ++i) __asm__ volatile(".rept 1000\n\tadd $1, %0\n\t.endr" : "+r"(x));
            const double s = thread_seconds() - t0;
            best = std::max(best, 2e7 / s);
        }
        std::fprintf(stderr, "core clock: %.3f GHz (dependent-add chain)\n", best * 1e-9);
        return best;
    }();
    return hz;
}

// A random polynomial of n coefficients below p with a non-zero leading one.
inline std::vector<std::int64_t> random_poly(std::size_t n, std::int64_t p, std::uint64_t seed) {
    std::mt19937_64 g(seed);
    std::vector<std::int64_t> v(n);
    for (auto& x : v) x = static_cast<std::int64_t>(g() % static_cast<std::uint64_t>(p));
    if (v.back() == 0) v.back() = 1;
    return v;
}

// ns and core cycles per term, for calls of terms_per_call inner-loop terms each.
inline void report(benchmark::State& st, double terms_per_call) {
    const double terms = terms_per_call * static_cast<double>(st.iterations());
    st.counters["ns/term"] = benchmark::Counter(terms * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    st.counters["cyc/term"] = benchmark::Counter(terms / core_hz(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace zpbench
