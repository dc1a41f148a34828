// Convolution kernels. fastPolyMult (unfolded, one reduction per coefficient) against polfma64s
// (folded) adding a product of two degree n-1 polynomials into C, n = 16..2048, at p = 2^31 - 1
// and the largest prime below 2^50; each fastPolyMult run also reports polfma64s/fastPolyMult,
// timed over the same number of calls right after it. convol64s over n terms on both sides of the
// unfolded threshold, at 2^63 - 25 and at 2^31 - 1 (prime index 3). Times per call, per
// inner-loop term (one exact product added), and core cycles per term; the core clock is measured
// at start-up with a chain of dependent one-cycle additions.
#include "bench_support.hpp"
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "zpoly.h"

namespace {

constexpr std::int64_t kBelow50[] = {2147483647, 1125899906842597};  // 2^31 - 1, largest below 2^50
constexpr std::int64_t kConvolPrimes[] = {1125899906842597, 1125899906842679, 9223372036854775783, 2147483647};

using zpbench::core_hz;
using zpbench::random_poly;
using zpbench::report;



using Clock = std::chrono::steady_clock;

// C = C + A*B, both of degree n - 1 (n^2 terms); C stays canonical from call to call.
void BM_fastPolyMult(benchmark::State& st) {
    const std::int64_t p = kBelow50[st.range(0)];
    const int n = static_cast<int>(st.range(1));
    const auto a = random_poly(n, p, 1), b = random_poly(n, p, 2);
    std::vector<std::int64_t> c(2 * n - 1, 0);
    const auto t0 = Clock::now();
    for (auto _ : st) {
        benchmark::DoNotOptimize(fastPolyMult(a.data(), b.data(), c.data(), n - 1, n - 1, static_cast<std::uint64_t>(p)));
        benchmark::ClobberMemory();
    }
    const double fast = std::chrono::duration<double>(Clock::now() - t0).count();
    const auto t1 = Clock::now();
    for (benchmark::IterationCount i = 0; i < st.iterations(); ++i) {
        benchmark::DoNotOptimize(polfma64s(a.data(), b.data(), c.data(), n - 1, n - 1, 2 * n - 2, static_cast<std::uint64_t>(p)));
        benchmark::ClobberMemory();
    }
    const double folded = std::chrono::duration<double>(Clock::now() - t1).count();
    report(st, static_cast<double>(n) * n);
    st.counters["polfma/fast"] = folded / fast;
}

void BM_polfma(benchmark::State& st) {
    const std::int64_t p = kBelow50[st.range(0)];
    const int n = static_cast<int>(st.range(1));
    const auto a = random_poly(n, p, 1), b = random_poly(n, p, 2);
    std::vector<std::int64_t> c(2 * n - 1, 0);
    for (auto _ : st) {
        benchmark::DoNotOptimize(polfma64s(a.data(), b.data(), c.data(), n - 1, n - 1, 2 * n - 2, static_cast<std::uint64_t>(p)));
        benchmark::ClobberMemory();
    }
    report(st, static_cast<double>(n) * n);
}

// One convolution sum of n terms (the middle coefficient of a product of two degree n-1
// polynomials), the reduction included.
void BM_convol(benchmark::State& st) {
    const std::int64_t p = kConvolPrimes[st.range(0)];
    const int n = static_cast<int>(st.range(1));
    const auto a = random_poly(n, p, 1), b = random_poly(n, p, 2);
    for (auto _ : st) {
        benchmark::DoNotOptimize(convol64s(a.data(), b.data(), 0, n - 1, n - 1, static_cast<std::uint64_t>(p)));
        benchmark::ClobberMemory();
    }
    report(st, n);
}

void product_sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"prime", "n"});
    for (int prime = 0; prime < 2; ++prime)
        for (int n = 16; n <= 2048; n *= 2) b->Args({prime, n});
}

void convol_sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"prime", "n"});
    for (int prime = 0; prime < 4; ++prime)
        for (int n : {1, 2, 3, 4, 5, 8, 16, 64, 256, 1024, 4096}) b->Args({prime, n});
}

BENCHMARK(BM_fastPolyMult)->Apply(product_sizes);
BENCHMARK(BM_polfma)->Apply(product_sizes);
BENCHMARK(BM_convol)->Apply(convol_sizes);

}  // namespace
