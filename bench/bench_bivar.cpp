// Bivariate products for square bounds d = 8..256 in both variables (result bounds 2d x 2d), at
// the largest prime below 2^50 (unfolded dot products) and 2^63 - 25 (folded): polmulbivar64s
// against the naive four-fold loop (delayed reduction per output entry is not available to it:
// one reduced product per term) and, where FLINT is installed, against nmod_poly_mul on the
// Kronecker substitution y = x^(2d+1) of the same inputs (packing and unpacking included). Also
// DotProduct and DotProductP over n terms at 2^31 - 1, below 2^50 and at 2^63 - 25 (the last
// for DotProduct only with its sum out of range: a cost figure, not a result).
#include "bench_support.hpp"
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "bivar/multiply.hpp"
#include "field/reciprocal.hpp"
#include "zpoly.h"

#ifdef ZPOLY_BENCH_FLINT
#include <flint/nmod_poly.h>
#endif

namespace {

constexpr std::int64_t kPrimes[] = {1125899906842597, 9223372036854775783};

struct Inputs {
    int d;
    std::uint64_t p;
    std::vector<std::int64_t> A, B, R, W;
    Inputs(int d_, std::uint64_t p_) : d(d_), p(p_) {
        std::mt19937_64 g(7);
        const std::size_t n = static_cast<std::size_t>((d + 1) * (d + 1));
        A.resize(n);
        B.resize(n);
        for (auto& x : A) x = static_cast<std::int64_t>(g() % p);
        for (auto& x : B) x = static_cast<std::int64_t>(g() % p);
        R.resize(static_cast<std::size_t>((2 * d + 1) * (2 * d + 1)));
        W.resize(static_cast<std::size_t>(zp::bivar_workspace(2 * d, 2 * d, 2)));
    }
};

void terms(benchmark::State& st, int d) {
    // the naive count of term products, (d+1)^4, as a common unit
    const double t = static_cast<double>(d + 1) * (d + 1) * (d + 1) * (d + 1);
    st.counters["ns/term"] = benchmark::Counter(t, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_polmulbivar64s(benchmark::State& st) {
    Inputs in(static_cast<int>(st.range(0)), static_cast<std::uint64_t>(kPrimes[st.range(1)]));
    const int d = in.d;
    for (auto _ : st) {
        polmulbivar64s(in.A.data(), in.B.data(), in.R.data(), d, d, d, d, 2 * d, 2 * d, in.p, in.W.data());
        benchmark::DoNotOptimize(in.R.data());
    }
    terms(st, d);
}

void BM_naive(benchmark::State& st) {
    Inputs in(static_cast<int>(st.range(0)), static_cast<std::uint64_t>(kPrimes[st.range(1)]));
    const int d = in.d, s = 2 * d + 1;
    const Reciprocal Rp = recip1(in.p);
    const std::int64_t p = static_cast<std::int64_t>(in.p);
    for (auto _ : st) {
        std::fill(in.R.begin(), in.R.end(), 0);
        for (int ja = 0; ja <= d; ++ja)
            for (int ia = 0; ia <= d; ++ia) {
                const std::uint64_t as = zp::shifted(static_cast<std::uint64_t>(in.A[static_cast<std::size_t>(ja * (d + 1) + ia)]), Rp);
                for (int jb = 0; jb <= d; ++jb) {
                    const std::int64_t* b = in.B.data() + jb * (d + 1);
                    std::int64_t* r = in.R.data() + (ja + jb) * s + ia;
                    for (int ib = 0; ib <= d; ++ib)
                        r[ib] = zp::add(r[ib], static_cast<std::int64_t>(zp::mul_shifted(static_cast<std::uint64_t>(b[ib]), as, Rp)), p);
                }
            }
        benchmark::DoNotOptimize(in.R.data());
    }
    terms(st, d);
}

using zpbench::core_hz;

// The dot products of the interpolation over n terms (DotProduct only where its sum is exact):
// per call, and core cycles per term.
constexpr std::int64_t kDotPrimes[] = {2147483647, 1125899906842597, 9223372036854775783};

void BM_dot(benchmark::State& st) {
    const auto p = static_cast<std::uint64_t>(kDotPrimes[st.range(0)]);
    const int n = static_cast<int>(st.range(1));
    const bool folded = st.range(2) != 0;
    std::mt19937_64 g(3);
    std::vector<std::uint64_t> a(static_cast<std::size_t>(n)), b(a.size());
    for (auto& x : a) x = g() % p;
    for (auto& x : b) x = g() % p;
    for (auto _ : st) benchmark::DoNotOptimize(folded ? DotProductP(a.data(), b.data(), n - 1, p) : DotProduct(a.data(), b.data(), n - 1, p));
    const double terms = static_cast<double>(n) * static_cast<double>(st.iterations());
    st.counters["cyc/term"] = benchmark::Counter(terms / core_hz(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_dot)->ArgsProduct({{0, 1, 2}, {16, 64, 256, 1024, 4096}, {0, 1}})->ArgNames({"prime", "n", "folded"});

#ifdef ZPOLY_BENCH_FLINT
void BM_flint_kronecker(benchmark::State& st) {
    Inputs in(static_cast<int>(st.range(0)), static_cast<std::uint64_t>(kPrimes[st.range(1)]));
    const int d = in.d, s = 2 * d + 1;
    nmod_poly_t a, b, r;
    nmod_poly_init(a, in.p);
    nmod_poly_init(b, in.p);
    nmod_poly_init(r, in.p);
    for (auto _ : st) {
        nmod_poly_zero(a);
        nmod_poly_zero(b);
        for (int j = 0; j <= d; ++j)
            for (int i = 0; i <= d; ++i) {
                nmod_poly_set_coeff_ui(a, j * s + i, static_cast<ulong>(in.A[static_cast<std::size_t>(j * (d + 1) + i)]));
                nmod_poly_set_coeff_ui(b, j * s + i, static_cast<ulong>(in.B[static_cast<std::size_t>(j * (d + 1) + i)]));
            }
        nmod_poly_mul(r, a, b);
        for (int j = 0; j < s; ++j)
            for (int i = 0; i < s; ++i) in.R[static_cast<std::size_t>(j * s + i)] = static_cast<std::int64_t>(nmod_poly_get_coeff_ui(r, j * s + i));
        benchmark::DoNotOptimize(in.R.data());
    }
    nmod_poly_clear(a);
    nmod_poly_clear(b);
    nmod_poly_clear(r);
    terms(st, d);
}
BENCHMARK(BM_flint_kronecker)->ArgsProduct({{8, 16, 32, 64, 128, 256}, {0, 1}})->ArgNames({"d", "prime"})->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK(BM_polmulbivar64s)->ArgsProduct({{8, 16, 32, 64, 128, 256}, {0, 1}})->ArgNames({"d", "prime"})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_naive)->ArgsProduct({{8, 16, 32, 64, 128}, {0, 1}})->ArgNames({"d", "prime"})->Unit(benchmark::kMicrosecond);

// The two roads of the bivariate product side by side, interleaved (rounds of one call each for
// 0.2 s, the fastest of each): evaluation and interpolation against the Kronecker substitution
// into univariate products, k factors of bounds dx, dy (result k*dx, k*dy), at 2^31 - 1, below
// 2^50 and 2^63 - 25. Counters: both times, kron/eval, and the length of the substituted factor
// (the choice in bivar/multiply.hpp rests on these figures).
namespace {

constexpr std::int64_t kRoadPrimes[] = {2147483647, 1125899906842597, 9223372036854775783};

void BM_bivar_roads(benchmark::State& st) {
    const auto p = static_cast<std::uint64_t>(kRoadPrimes[st.range(0)]);
    const int dx = static_cast<int>(st.range(1)), dy = static_cast<int>(st.range(2)), k = static_cast<int>(st.range(3));
    const int dRx = k * dx, dRy = k * dy;
    const zp::Modulus M = zp::make_modulus(p);
    std::mt19937_64 g(5);
    std::vector<std::vector<std::int64_t>> fs(static_cast<std::size_t>(k),
                                              std::vector<std::int64_t>(static_cast<std::size_t>((dx + 1) * (dy + 1))));
    for (auto& f : fs)
        for (auto& x : f) x = static_cast<std::int64_t>(g() % p);
    std::vector<std::int64_t> R1(static_cast<std::size_t>((dRx + 1) * (dRy + 1))), R2(R1.size());
    std::vector<std::int64_t> W(static_cast<std::size_t>(zp::bivar_workspace(dRx, dRy, k)));
    std::vector<const std::int64_t*> F;
    for (auto& f : fs) F.push_back(f.data());
    const std::vector<int> fx(static_cast<std::size_t>(k), dx), fy(static_cast<std::size_t>(k), dy);
    using clock = std::chrono::steady_clock;
    double eval = 1e30, kron = 1e30;
    for (auto _ : st) {
        const auto start = clock::now();
        for (int round = 0; round < 3 || std::chrono::duration<double>(clock::now() - start).count() < 0.2; ++round) {
            const auto t0 = clock::now();
            zp::detail::bivar_mul_evaluation(F.data(), fx.data(), fy.data(), k, R1.data(), dRx, dRy, W.data(), M);
            const auto t1 = clock::now();
            zp::detail::bivar_mul_kronecker(F.data(), fx.data(), fy.data(), k, R2.data(), dRx, dRy, W.data(), M);
            const auto t2 = clock::now();
            eval = std::min(eval, std::chrono::duration<double>(t1 - t0).count());
            kron = std::min(kron, std::chrono::duration<double>(t2 - t1).count());
        }
        st.SetIterationTime(eval);
    }
    if (R1 != R2) st.SkipWithError("the two roads differ");
    st.counters["eval_us"] = eval * 1e6;
    st.counters["kron_us"] = kron * 1e6;
    st.counters["kron/eval"] = kron / eval;
    st.counters["length"] = static_cast<double>(dy) * (dRx + 1) + dx + 1;  // of one substituted factor
}

void road_shapes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"prime", "dx", "dy", "k"})->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
    for (int prime = 0; prime < 3; ++prime) {
        for (int d : {2, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256}) b->Args({prime, d, d, 2});
        for (int dy : {16, 64, 256, 1024, 4096})
            for (int dx : {1, 2, 4, 8}) b->Args({prime, dx, dy, 2});
        for (int dx : {16, 64, 256, 1024})
            for (int dy : {1, 2, 4, 8}) b->Args({prime, dx, dy, 2});
        for (int k : {3, 4, 8}) {
            for (int d : {1, 2, 4, 8, 16, 32, 64}) b->Args({prime, d, d, k});
            for (int dy : {16, 64, 256}) b->Args({prime, 2, dy, k});
            for (int dx : {16, 64, 256}) b->Args({prime, dx, 2, k});
        }
    }
}
BENCHMARK(BM_bivar_roads)->Apply(road_shapes);

}  // namespace
