// The sum-of-products kernels, scalar loop against AVX2 kernel, per scheme and prime class, for
// term counts from 4 (where the dispatch threshold lies) to 4096, both walking directions; and
// the exported routines with the vector kernels switched off and on. Each run reports core
// cycles per term; the core clock is measured at start-up with a chain of dependent one-cycle
// additions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "field/cpu.hpp"
#include "poly/sum_products.hpp"
#include "zpoly.h"

namespace {

using zp::i64;
using zp::u64;

constexpr u64 kPrimes[] = {2147483647, 1125899906842597, 9223372036854775783};

double core_hz() {
    static const double hz = [] {
        std::uint64_t x = 0;
        double best = 0;
        for (int round = 0; round < 5; ++round) {
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < 20000; ++i) __asm__ volatile(".rept 1000\n\tadd $1, %0\n\t.endr" : "+r"(x));
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            best = std::max(best, 2e7 / s);
        }
        std::fprintf(stderr, "core clock: %.3f GHz (dependent-add chain)\n", best * 1e-9);
        return best;
    }();
    return hz;
}

void report(benchmark::State& st, double terms_per_call) {
    const double terms = terms_per_call * static_cast<double>(st.iterations());
    st.counters["cyc/term"] = benchmark::Counter(terms / core_hz(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::vector<i64> residues(std::size_t n, u64 p, std::uint64_t seed) {
    std::mt19937_64 g(seed);
    std::vector<i64> v(n);
    for (auto& x : v) x = static_cast<i64>(g() % p);
    return v;
}

enum Scheme { kWord, kFolded, kUnfolded };

// One kernel on n terms; y is handed over at its top for the downward walk.
template <Scheme K, int S, bool kVector>
u64 run(const i64* x, const i64* y, i64 n, u64 p) {
    if constexpr (K == kWord) {
        const i64 P = zp::WordAcc::scale(p);
        if constexpr (kVector) return static_cast<u64>(zp::avx2::word_sum<S>(x, y, n, P).t);
        return static_cast<u64>(zp::scalar_word_sum<S>(0, x, y, n, P).t);
    } else if constexpr (K == kFolded) {
        if constexpr (kVector) return zp::detail::avx2_folded_sum<S>(x, y, n, p).lo();
        return zp::scalar_folded_sum<S>(x, y, n, p).lo();
    } else {
        if constexpr (kVector) return zp::avx2::limb_sum_unfolded<S>(x, y, n).lo();
        return zp::scalar_unfolded_sum<S>(x, y, n).lo();
    }
}

template <Scheme K, int S, bool kVector>
void BM_kernel(benchmark::State& st) {
    if (kVector && !zp::cpu::avx2()) {
        st.SkipWithError("no AVX2");
        return;
    }
    const u64 p = kPrimes[st.range(0)];
    const i64 n = st.range(1);
    // Many short sums walk a longer array, as the product loops do.
    const i64 span = std::max<i64>(n, 512);
    const auto x = residues(static_cast<std::size_t>(span), p, 1), y = residues(static_cast<std::size_t>(span), p, 2);
    const i64 count = span - n + 1;
    for (auto _ : st) {
        u64 acc = 0;
        for (i64 o = 0; o < count; o += 7) {
            const i64* yy = S == 1 ? y.data() + o : y.data() + (o + n - 1);
            acc += run<K, S, kVector>(x.data() + o, yy, n, p);
        }
        benchmark::DoNotOptimize(acc);
    }
    report(st, static_cast<double>(n) * static_cast<double>((count + 6) / 7));
}

double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void kernel_sizes(benchmark::internal::Benchmark* b, int first_prime, int last_prime) {
    b->ArgNames({"prime", "n"});
    b->ComputeStatistics("min", fastest);
    for (int prime = first_prime; prime <= last_prime; ++prime)
        for (int n : {4, 8, 12, 16, 24, 32, 48, 64, 256, 4096}) b->Args({prime, n});
}
void word_sizes(benchmark::internal::Benchmark* b) { kernel_sizes(b, 0, 0); }
void all_sizes(benchmark::internal::Benchmark* b) { kernel_sizes(b, 0, 2); }

BENCHMARK(BM_kernel<kWord, -1, false>)->Apply(word_sizes);
BENCHMARK(BM_kernel<kWord, -1, true>)->Apply(word_sizes);
BENCHMARK(BM_kernel<kWord, 1, false>)->Apply(word_sizes);
BENCHMARK(BM_kernel<kWord, 1, true>)->Apply(word_sizes);
BENCHMARK(BM_kernel<kFolded, -1, false>)->Apply(all_sizes);
BENCHMARK(BM_kernel<kFolded, -1, true>)->Apply(all_sizes);
BENCHMARK(BM_kernel<kFolded, 1, false>)->Apply(all_sizes);
BENCHMARK(BM_kernel<kFolded, 1, true>)->Apply(all_sizes);
BENCHMARK(BM_kernel<kUnfolded, -1, false>)->Apply(word_sizes);
BENCHMARK(BM_kernel<kUnfolded, -1, true>)->Apply(word_sizes);
BENCHMARK(BM_kernel<kUnfolded, 1, false>)->Apply(word_sizes);
BENCHMARK(BM_kernel<kUnfolded, 1, true>)->Apply(word_sizes);

}  // namespace
