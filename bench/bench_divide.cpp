// Division with remainder (2n - 1 by n) and x^(p-1) mod f (f random monic of degree n), n = 16
// to 2^17 in steps of about 1.5x, at p = 2^31 - 1, the largest prime below 2^50 and 2^63 - 25;
// beside them, where found at configure time, FLINT (nmod_poly_divrem,
// nmod_poly_powmod_x_ui_preinv with the reversed inverse made outside the loop) and NTL (DivRem,
// PowerXMod on a zz_pXModulus made outside the loop; NTL's small primes stop below 2^60, so its
// runs at 2^63 - 25 are skipped).
//
// The crossover runs (tune_*) time the classical pass against the Newton form on the shapes that
// set Divide::newton_divide and newton_reduce (kernels/tuning.hpp): 2n - 1 by n, a quotient of
// n coefficients by a divisor of degree 4n, a quotient of 4n by a divisor of degree n, and one
// reduction by a known inverse; the Newton form with its products by the chooser or by kept
// transforms. newton_forms puts the two forms side by side at n = 2^14 and 2^16 (divrem and
// x^(p-1) mod f), to run with --benchmark_enable_random_interleaving.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "field/modulus.hpp"
#include "peer_operands.hpp"
#include "peer_polys.hpp"
#include "gcd/powmod.hpp"
#include "poly/divide.hpp"
#include "zpoly.h"

#ifdef ZPOLY_BENCH_FLINT
#include <flint/nmod_poly.h>
#endif
#ifdef ZPOLY_BENCH_NTL
#include <NTL/lzz_pX.h>
#endif

namespace {

using namespace zpbench;

i64 prime_of(const benchmark::State& st) { return kPeerPrimes[st.range(0)]; }
int degree_of(const benchmark::State& st) { return static_cast<int>(st.range(1)); }

// 2n - 1 by n: A of degree 2n - 1, B of degree n.
struct DivOperands {
    Vec a, b, work;
    DivOperands(int n, i64 p) : a(random_poly(2 * n - 1, p, 1)), b(random_poly(n, p, 2)), work(a.size()) {}
};

void divrem_zpoly(benchmark::State& st) {
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    DivOperands o(n, p);
    for (auto _ : st) {
        std::memcpy(o.work.data(), o.a.data(), o.a.size() * sizeof(i64));
        benchmark::DoNotOptimize(poldiv64s(o.work.data(), o.b.data(), 2 * n - 1, n, static_cast<u64>(p)));
    }
}

void powmod_zpoly(benchmark::State& st) {
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    const Vec f = random_monic(n, p, 3);
    Vec C(static_cast<std::size_t>(n)), W(static_cast<std::size_t>(2 * n - 1));
    for (auto _ : st) {
        i64 X[2] = {0, 1};
        benchmark::DoNotOptimize(polpowmod64s(X, p - 1, f.data(), 1, n, C.data(), W.data(), static_cast<u64>(p)));
    }
}

// ---- crossovers -----------------------------------------------------------------------------

// range(2): 0 classical, 1 Newton by the product chooser, 2 Newton by kept transforms at every
// size; range(3): shape 0 (2n - 1 by n), 1 (quotient n, divisor 4n),
// 2 (quotient 4n, divisor n).
void tune_divide(benchmark::State& st) {
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    const bool newton = st.range(2) != 0;
    zp::detail::newton_transform_override = st.range(2) == 1 ? zp::tuning::kNever : st.range(2) == 2 ? 1 : 0;
    const int shape = static_cast<int>(st.range(3));
    const int db = shape == 1 ? 4 * n : n, dq = shape == 2 ? 4 * n - 1 : n - 1;
    const Vec a = random_poly(db + dq, p, 1), b = random_poly(db, p, 2);
    Vec w(a.size());
    const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
    for (auto _ : st) {
        std::memcpy(w.data(), a.data(), a.size() * sizeof(i64));
        if (newton)
            benchmark::DoNotOptimize(zp::detail::newton_divrem(w.data(), b.data(), db + dq, db, M));
        else
            benchmark::DoNotOptimize(zp::poly_divrem_classical(w.data(), b.data(), db + dq, db, M));
    }
    zp::detail::newton_transform_override = 0;
}

// One reduction of a square (degree 2n - 2) modulo f of degree n: classical, or by the reducer
// (range(2) 1: its products by the chooser, 2: by kept transforms at every size).
void tune_reduce(benchmark::State& st) {
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    const bool newton = st.range(2) != 0;
    zp::detail::newton_transform_override = st.range(2) == 1 ? zp::tuning::kNever : st.range(2) == 2 ? 1 : 0;
    const Vec a = random_poly(2 * n - 2, p, 1), f = random_monic(n, p, 2);
    Vec w(a.size());
    const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
    zp::NewtonReducer red;
    if (newton && !red.init(f.data(), n, M)) st.SkipWithError("no memory");
    for (auto _ : st) {
        std::memcpy(w.data(), a.data(), a.size() * sizeof(i64));
        if (newton)
            benchmark::DoNotOptimize(red.reduce(w.data(), 2 * n - 2, M));
        else
            benchmark::DoNotOptimize(zp::poly_divrem_classical(w.data(), f.data(), 2 * n - 2, n, M));
    }
    zp::detail::newton_transform_override = 0;
}

// The two forms of Newton division's products at the sizes of the comparison with the newest
// FLINT, to run interleaved (--benchmark_enable_random_interleaving): range(2) 0 through the
// product chooser (the kept transforms set aside by their override), 1 by the kept transforms;
// range(3) 0: divrem 2n - 1 by n, 1: x^(p-1) mod f.
void newton_forms(benchmark::State& st) {
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
    zp::detail::newton_transform_override = st.range(2) == 0 ? zp::tuning::kNever : 0;
    if (st.range(3) == 0) {
        DivOperands o(n, p);
        for (auto _ : st) {
            std::memcpy(o.work.data(), o.a.data(), o.a.size() * sizeof(i64));
            benchmark::DoNotOptimize(zp::poly_divrem(o.work.data(), o.b.data(), 2 * n - 1, n, M));
        }
    } else {
        const Vec f = random_monic(n, p, 3);
        Vec C(static_cast<std::size_t>(n)), W(static_cast<std::size_t>(2 * n - 1));
        for (auto _ : st) {
            i64 X[2] = {0, 1};
            benchmark::DoNotOptimize(zp::poly_powmod(X, p - 1, f.data(), 1, n, C.data(), W.data(), M));
        }
    }
    zp::detail::newton_transform_override = 0;
}

// ---- FLINT ----------------------------------------------------------------------------------

#ifdef ZPOLY_BENCH_FLINT
void divrem_flint(benchmark::State& st) {
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    FlintPoly a(p, random_poly(2 * n - 1, p, 1)), b(p, random_poly(n, p, 2)), q(p), r(p);
    for (auto _ : st) nmod_poly_divrem(q.v, r.v, a.v, b.v);
}

void powmod_flint(benchmark::State& st) {
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    FlintPoly f(p, random_monic(n, p, 3)), finv(p), r(p);
    nmod_poly_reverse(finv.v, f.v, n + 1);
    nmod_poly_inv_series(finv.v, finv.v, n + 1);
    for (auto _ : st) nmod_poly_powmod_x_ui_preinv(r.v, static_cast<ulong>(p - 1), f.v, finv.v);
}
#endif

// ---- NTL ------------------------------------------------------------------------------------

#ifdef ZPOLY_BENCH_NTL
void divrem_ntl(benchmark::State& st) {
    if (!ntl_prime(st, prime_of(st))) return;
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    const NTL::zz_pX a = to_ntl(random_poly(2 * n - 1, p, 1)), b = to_ntl(random_poly(n, p, 2));
    NTL::zz_pX q, r;
    for (auto _ : st) NTL::DivRem(q, r, a, b);
}

void powmod_ntl(benchmark::State& st) {
    if (!ntl_prime(st, prime_of(st))) return;
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    const NTL::zz_pXModulus F(to_ntl(random_monic(n, p, 3)));
    NTL::zz_pX h;
    for (auto _ : st) NTL::PowerXMod(h, p - 1, F);
}
#endif

// n = 16, 24, 36, ... (x1.5) up to 2^17.
std::vector<std::int64_t> degrees() {
    std::vector<std::int64_t> v;
    for (std::int64_t n = 16; n < 131072; n = n * 3 / 2) v.push_back(n);
    v.push_back(131072);
    return v;
}

void sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"prime", "n"})->ArgsProduct({{0, 1, 2}, degrees()})->Unit(benchmark::kMicrosecond);
}

void tune_sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"prime", "n", "newton", "shape"})
        ->ArgsProduct({{0, 1, 2}, {128, 192, 256, 384, 512, 768, 1024, 1536, 2048, 4096, 8192}, {0, 1, 2}, {0, 1, 2}})
        ->Unit(benchmark::kMicrosecond);
}

void reduce_sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"prime", "n", "newton"})
        ->ArgsProduct({{0, 1, 2}, {64, 96, 128, 160, 192, 256, 320, 384, 512, 768, 1024, 2048}, {0, 1, 2}})
        ->Unit(benchmark::kMicrosecond);
}

BENCHMARK(divrem_zpoly)->Apply(sizes);
BENCHMARK(powmod_zpoly)->Apply(sizes);
BENCHMARK(tune_divide)->Apply(tune_sizes);
BENCHMARK(tune_reduce)->Apply(reduce_sizes);
BENCHMARK(newton_forms)
    ->ArgNames({"prime", "n", "kept", "op"})
    ->ArgsProduct({{0, 1, 2}, {16384, 65536}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
#ifdef ZPOLY_BENCH_FLINT
BENCHMARK(divrem_flint)->Apply(sizes);
BENCHMARK(powmod_flint)->Apply(sizes);
#endif
#ifdef ZPOLY_BENCH_NTL
BENCHMARK(divrem_ntl)->Apply(sizes);
BENCHMARK(powmod_ntl)->Apply(sizes);
#endif

}  // namespace
