// Dense polynomial product, square and division (2n-1 terms by n) by the classical delayed-
// reduction loops, for n = 16..2048 at p = 2^31 - 1 (word scheme), the largest prime below 2^50
// and 2^63 - 25 (folded two-word scheme). Besides the time per call, each run reports the time
// and the core cycles per inner-loop term (one exact product added into an accumulator); the
// core clock is measured at start-up with a chain of dependent one-cycle additions.
#include "bench_support.hpp"
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "zpoly.h"

namespace {

constexpr std::int64_t kPrimes[] = {2147483647, 1125899906842597, 9223372036854775783};

using zpbench::core_hz;
using zpbench::random_poly;
using zpbench::report;



void BM_polmul(benchmark::State& st) {
    const std::int64_t p = kPrimes[st.range(0)];
    const int n = static_cast<int>(st.range(1));
    const auto a = random_poly(n, p, 1), b = random_poly(n, p, 2);
    std::vector<std::int64_t> c(2 * n - 1);
    for (auto _ : st) {
        benchmark::DoNotOptimize(polmul64s(a.data(), b.data(), c.data(), n - 1, n - 1, static_cast<std::uint64_t>(p)));
        benchmark::ClobberMemory();
    }
    report(st, static_cast<double>(n) * n);
}

void BM_polsqr(benchmark::State& st) {
    const std::int64_t p = kPrimes[st.range(0)];
    const int n = static_cast<int>(st.range(1));
    const auto a = random_poly(n, p, 1);
    std::vector<std::int64_t> c(2 * n - 1);
    for (auto _ : st) {
        benchmark::DoNotOptimize(polsqr64s(a.data(), c.data(), n - 1, static_cast<std::uint64_t>(p)));
        benchmark::ClobberMemory();
    }
    report(st, static_cast<double>(n) * n / 2);  // cross products: about n^2/2
}

void BM_poldiv(benchmark::State& st) {
    const std::int64_t p = kPrimes[st.range(0)];
    const int n = static_cast<int>(st.range(1));
    const auto a = random_poly(2 * n - 1, p, 1), b = random_poly(n, p, 2);
    std::vector<std::int64_t> w(a.size());
    for (auto _ : st) {
        std::copy(a.begin(), a.end(), w.begin());  // the division works in place; the copy is timed too
        benchmark::DoNotOptimize(poldiv64s(w.data(), b.data(), 2 * n - 2, n - 1, static_cast<std::uint64_t>(p)));
        benchmark::ClobberMemory();
    }
    report(st, static_cast<double>(n) * (n - 1));  // every coefficient sums min(...) terms: n(n-1) in all
}

// The linear-quotient step A = A - (a*x + b)*B with deg A = deg B = n - 1: n + 1 terms a call (the
// top one written into the room above dA), the step applied again and again to the same A.
void BM_polsubmulP(benchmark::State& st) {
    const std::int64_t p = kPrimes[st.range(0)];
    const int n = static_cast<int>(st.range(1));
    auto a = random_poly(n + 1, p, 1);
    const auto b = random_poly(n, p, 2), q = random_poly(2, p, 3);
    const auto P = static_cast<std::uint64_t>(p);
    const Reciprocal R = recip1(P);
    for (auto _ : st) {
        benchmark::DoNotOptimize(polsubmulP(a.data(), b.data(), static_cast<std::uint64_t>(q[1]), static_cast<std::uint64_t>(q[0]), n - 1, n - 1, P, R));
        benchmark::ClobberMemory();
    }
    report(st, static_cast<double>(n) + 1);
}

// On a shared machine the fastest of several repetitions is the figure least disturbed by others.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"prime", "n"});
    b->ComputeStatistics("min", fastest);
    for (int prime = 0; prime < 3; ++prime)
        for (int n = 16; n <= 2048; n *= 2) b->Args({prime, n});
}

BENCHMARK(BM_polmul)->Apply(sizes);
BENCHMARK(BM_polsqr)->Apply(sizes);
BENCHMARK(BM_poldiv)->Apply(sizes);
BENCHMARK(BM_polsubmulP)->Apply(sizes);

// Products at and below the transform engine's operand limit (3*2^25 points): n-coefficient
// factors for n = 2^24, 3.3e7, 2^25 - 1, 2^25, 2^25 + 1 (one transform of 3*2^25 points), 3*2^24
// (the longest one transform takes), 3*2^24 + 1 and 5e7 + 4e6 (Karatsuba's halves) at p = 2^31 - 1, as the product, the fused product
// (C + A*B), the division of 2n - 1 by n coefficients (one quotient of the divisor's length) and
// of 3n - 1 by n (quotient blocks of n coefficients, each by two products of n by n). Each takes seconds and a few GB, so the
// rows are registered only with ZPOLY_BENCH_LIMIT set in the environment; run one at a time:
//   ZPOLY_BENCH_LIMIT=1 bench_poly --benchmark_filter='^limit_polmul/n:33554431$'
enum class LimitOp { mul, fma, div, div3 };

template <LimitOp kOp>
void BM_limit(benchmark::State& st) {
    const std::int64_t p = kPrimes[0];
    const int n = static_cast<int>(st.range(0));
    const auto P = static_cast<std::uint64_t>(p);
    const int na = kOp == LimitOp::div ? 2 * n - 1 : kOp == LimitOp::div3 ? 3 * n - 1 : n;
    const auto a = random_poly(na, p, 1), b = random_poly(n, p, 2);
    std::vector<std::int64_t> c(na == n ? 2 * static_cast<std::size_t>(n) - 1 : a.size());
    const auto c0 = random_poly(static_cast<int>(c.size()), p, 3);
    for (auto _ : st) {
        if constexpr (kOp == LimitOp::mul) {
            benchmark::DoNotOptimize(polmul64s(a.data(), b.data(), c.data(), n - 1, n - 1, P));
        } else if constexpr (kOp == LimitOp::fma) {
            st.PauseTiming();
            std::copy(c0.begin(), c0.end(), c.begin());
            st.ResumeTiming();
            benchmark::DoNotOptimize(polfma64s(a.data(), b.data(), c.data(), n - 1, n - 1, 2 * n - 2, P));
        } else {
            st.PauseTiming();
            std::copy(a.begin(), a.end(), c.begin());
            st.ResumeTiming();
            benchmark::DoNotOptimize(poldiv64s(c.data(), b.data(), na - 1, n - 1, P));
        }
        benchmark::ClobberMemory();
    }
}

void limit_sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"n"})->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
    for (const std::int64_t n : {std::int64_t{1} << 24, std::int64_t{33000000}, (std::int64_t{1} << 25) - 1,
                                 std::int64_t{1} << 25, (std::int64_t{1} << 25) + 1, std::int64_t{3} << 24,
                                 (std::int64_t{3} << 24) + 1, std::int64_t{54000000}})
        b->Arg(n);
}

[[maybe_unused]] const bool limit_rows = [] {
    if (std::getenv("ZPOLY_BENCH_LIMIT") == nullptr) return false;
    benchmark::RegisterBenchmark("limit_polmul", BM_limit<LimitOp::mul>)->Apply(limit_sizes);
    benchmark::RegisterBenchmark("limit_polfma", BM_limit<LimitOp::fma>)->Apply(limit_sizes);
    benchmark::RegisterBenchmark("limit_poldiv", BM_limit<LimitOp::div>)->Apply(limit_sizes);
    benchmark::RegisterBenchmark("limit_poldiv3", BM_limit<LimitOp::div3>)->Apply(limit_sizes);
    return true;
}();

}  // namespace
