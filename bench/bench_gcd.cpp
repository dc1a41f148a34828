// GCD, extended GCD, modular inverse and Berlekamp-Massey at degrees 16..2^17 in steps of about
// 1.5, x^(p-1) mod f and roots at 16..2048, for p = 2^31 - 1, the largest prime below 2^50 and
// 2^63 - 25. Where FLINT (nmod_poly) or NTL (zz_pX) was found at configure time, the same
// computations of theirs run beside ours:
//
//   gcd       polgcd64s            nmod_poly_gcd                    GCD
//   gcdext    polgcdext64s (s, t)  nmod_poly_xgcd                   XGCD
//   modinv    polmodinv64s         nmod_poly_invmod                 InvMod
//   powmod    polpowmod64s x^(p-1) nmod_poly_powmod_x_ui_preinv     PowerXMod
//   roots     polroots64s          nmod_poly_roots                  PowerXMod, GCD, FindRoots
//   bm        BerlekampMassey64s   nmod_berlekamp_massey            MinPolySeq
//
// Inputs: a random A of degree n and B of degree n - 1 (a remainder sequence without jumps; for
// the inverse, a random A of degree n - 1 modulo a random monic M of degree n); a random monic
// f of degree n; the product of n distinct random linear factors (every root present, the most
// splitting work); 2n terms of a random recurrence of order n. The plain variants (gcd_plain,
// gcdext_plain, bm_plain) run our remainder steps without the half-gcd, around its threshold. Our destructive
// routines get fresh copies inside the timed loop (O(n) against their O(n^2)). NTL's small-prime
// type holds primes below 2^60 only, so its runs at 2^63 - 25 are skipped. FLINT's powering
// takes the inverse of the reversed modulus, computed once outside the loop; the root finders
// of FLINT and NTL draw from their own generators.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "gcd/gcd.hpp"
#include "gcd/gcdext.hpp"
#include "peer_operands.hpp"
#include "peer_polys.hpp"
#include "roots/berlekamp_massey.hpp"
#include "zpoly.h"

#ifdef ZPOLY_BENCH_FLINT
#include <flint/nmod_poly.h>
#include <flint/nmod_poly_factor.h>
#endif
#ifdef ZPOLY_BENCH_NTL
#include <NTL/lzz_pX.h>
#include <NTL/lzz_pXFactoring.h>
#endif

namespace {

using namespace zpbench;

constexpr const i64* kPrimes = kPeerPrimes;

i64 prime_of(const benchmark::State& st) { return kPrimes[st.range(0)]; }
int degree_of(const benchmark::State& st) { return static_cast<int>(st.range(1)); }

// polroots64s prints its progress: standard output goes to /dev/null while it is timed.
class QuietStdout {
public:
    QuietStdout() {
        std::fflush(stdout);
        saved_ = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
    }

private:
    int saved_;
};

// ---- ours -----------------------------------------------------------------------------------

void gcd_zpoly(benchmark::State& st) {
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    const Vec a = random_poly(n, p, 1), b = random_poly(n - 1, p, 2);
    Vec A(a.size()), B(b.size());
    for (auto _ : st) {
        A = a;
        B = b;
        benchmark::DoNotOptimize(polgcd64s(A.data(), B.data(), n, n - 1, static_cast<u64>(p)));
    }
}

void gcdext_zpoly(benchmark::State& st) {
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    const Vec a = random_poly(n, p, 1), b = random_poly(n - 1, p, 2);
    Vec A(a.size()), B(b.size()), G(a.size()), S(a.size()), T(a.size()), W(2 * a.size());
    int dG, dS, dT;
    for (auto _ : st) {
        A = a;
        B = b;
        polgcdext64s(A.data(), B.data(), n, n - 1, G.data(), S.data(), T.data(), &dG, &dS, &dT, W.data(), static_cast<u64>(p));
        benchmark::DoNotOptimize(dT);
    }
}

void modinv_zpoly(benchmark::State& st) {
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    const Vec a = random_poly(n - 1, p, 1), m = random_monic(n, p, 2);
    Vec G(m.size()), S(m.size()), W(a.size() + 2 * m.size() + 1);
    for (auto _ : st)
        benchmark::DoNotOptimize(polmodinv64s(a.data(), m.data(), n - 1, n, G.data(), S.data(), W.data(), static_cast<u64>(p)));
}

// The plain remainder steps (no half-gcd), white-box, for the crossover.
void gcd_plain(benchmark::State& st) {
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
    const Vec a = random_poly(n, p, 1), b = random_poly(n - 1, p, 2);
    Vec A(a.size()), B(b.size());
    for (auto _ : st) {
        A = a;
        B = b;
        benchmark::DoNotOptimize(zp::poly_gcd(A.data(), B.data(), n, n - 1, M, st.range(2) != 0 ? zp::EuclidRoad::everywhere : zp::EuclidRoad::plain));
    }
}

void gcdext_plain(benchmark::State& st) {
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
    const Vec a = random_poly(n, p, 1), b = random_poly(n - 1, p, 2);
    Vec A(a.size()), B(b.size()), G(a.size()), S(a.size()), T(a.size()), W(2 * a.size());
    for (auto _ : st) {
        A = a;
        B = b;
        benchmark::DoNotOptimize(zp::poly_gcdext(A.data(), B.data(), n, n - 1, G.data(), S.data(), T.data(), W.data(), M, st.range(2) != 0 ? zp::EuclidRoad::everywhere : zp::EuclidRoad::plain));
    }
}

void bm_plain(benchmark::State& st) {
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
    const Vec a = recurrent_sequence(n, p);
    Vec L(static_cast<std::size_t>(n) + 1), W(static_cast<std::size_t>(6 * n + 3));
    for (auto _ : st) benchmark::DoNotOptimize(zp::berlekamp_massey(a.data(), 2 * n, L.data(), W.data(), M, st.range(2) != 0 ? zp::EuclidRoad::everywhere : zp::EuclidRoad::plain));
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

void roots_zpoly(benchmark::State& st) {
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    const Vec f = split_poly(n, p);
    Vec F(f.size()), R(static_cast<std::size_t>(n)), W(static_cast<std::size_t>(3 * n));
    int found = 0;
    {
        QuietStdout quiet;
        for (auto _ : st) {
            F = f;
            found = polroots64s(F.data(), n, R.data(), W.data(), static_cast<u64>(p));
        }
    }
    if (found != n) st.SkipWithError("wrong number of roots");
}

void bm_zpoly(benchmark::State& st) {
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    const Vec a = recurrent_sequence(n, p);
    Vec L(static_cast<std::size_t>(n) + 1), W(static_cast<std::size_t>(6 * n + 3));
    int d = 0;
    for (auto _ : st) d = BerlekampMassey64s(a.data(), 2 * n, L.data(), W.data(), static_cast<u64>(p));
    if (d != n) st.SkipWithError("wrong order");
}

// ---- FLINT ----------------------------------------------------------------------------------

#ifdef ZPOLY_BENCH_FLINT
void gcd_flint(benchmark::State& st) {
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    FlintPoly a(p, random_poly(n, p, 1)), b(p, random_poly(n - 1, p, 2)), g(p);
    for (auto _ : st) nmod_poly_gcd(g.v, a.v, b.v);
}

void gcdext_flint(benchmark::State& st) {
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    FlintPoly a(p, random_poly(n, p, 1)), b(p, random_poly(n - 1, p, 2)), g(p), s(p), t(p);
    for (auto _ : st) nmod_poly_xgcd(g.v, s.v, t.v, a.v, b.v);
}

void modinv_flint(benchmark::State& st) {
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    FlintPoly a(p, random_poly(n - 1, p, 1)), m(p, random_monic(n, p, 2)), s(p);
    for (auto _ : st) nmod_poly_invmod(s.v, a.v, m.v);
}

void powmod_flint(benchmark::State& st) {
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    FlintPoly f(p, random_monic(n, p, 3)), finv(p), r(p);
    nmod_poly_reverse(finv.v, f.v, n + 1);
    nmod_poly_inv_series(finv.v, finv.v, n + 1);
    for (auto _ : st) nmod_poly_powmod_x_ui_preinv(r.v, static_cast<ulong>(p - 1), f.v, finv.v);
}

void roots_flint(benchmark::State& st) {
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    FlintPoly f(p, split_poly(n, p));
    nmod_poly_factor_t r;
    nmod_poly_factor_init(r);
    for (auto _ : st) nmod_poly_roots(r, f.v, 0);
    if (r->num != n) st.SkipWithError("wrong number of roots");
    nmod_poly_factor_clear(r);
}

void bm_flint(benchmark::State& st) {
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    const Vec a = recurrent_sequence(n, p);
    const std::vector<mp_limb_t> terms(a.begin(), a.end());
    nmod_berlekamp_massey_t B;
    nmod_berlekamp_massey_init(B, static_cast<mp_limb_t>(p));
    for (auto _ : st) {
        nmod_berlekamp_massey_start_over(B);
        nmod_berlekamp_massey_add_points(B, terms.data(), static_cast<slong>(terms.size()));
        nmod_berlekamp_massey_reduce(B);
    }
    if (nmod_poly_degree(nmod_berlekamp_massey_V_poly(B)) != n) st.SkipWithError("wrong order");
    nmod_berlekamp_massey_clear(B);
}
#endif

// ---- NTL ------------------------------------------------------------------------------------

#ifdef ZPOLY_BENCH_NTL
void gcd_ntl(benchmark::State& st) {
    if (!ntl_prime(st, prime_of(st))) return;
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    const NTL::zz_pX a = to_ntl(random_poly(n, p, 1)), b = to_ntl(random_poly(n - 1, p, 2));
    NTL::zz_pX g;
    for (auto _ : st) NTL::GCD(g, a, b);
}

void gcdext_ntl(benchmark::State& st) {
    if (!ntl_prime(st, prime_of(st))) return;
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    const NTL::zz_pX a = to_ntl(random_poly(n, p, 1)), b = to_ntl(random_poly(n - 1, p, 2));
    NTL::zz_pX g, s, t;
    for (auto _ : st) NTL::XGCD(g, s, t, a, b);
}

void modinv_ntl(benchmark::State& st) {
    if (!ntl_prime(st, prime_of(st))) return;
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    const NTL::zz_pX a = to_ntl(random_poly(n - 1, p, 1)), m = to_ntl(random_monic(n, p, 2));
    NTL::zz_pX s;
    for (auto _ : st) NTL::InvMod(s, a, m);
}

void powmod_ntl(benchmark::State& st) {
    if (!ntl_prime(st, prime_of(st))) return;
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    const NTL::zz_pXModulus F(to_ntl(random_monic(n, p, 3)));
    NTL::zz_pX h;
    for (auto _ : st) NTL::PowerXMod(h, p - 1, F);
}

void roots_ntl(benchmark::State& st) {
    if (!ntl_prime(st, prime_of(st))) return;
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    const NTL::zz_pX f = to_ntl(split_poly(n, p));
    NTL::zz_pX h, g;
    NTL::vec_zz_p roots;
    for (auto _ : st) {
        const NTL::zz_pXModulus F(f);
        NTL::PowerXMod(h, p - 1, F);
        NTL::sub(h, h, 1);
        NTL::GCD(g, h, f);
        NTL::FindRoots(roots, g);
    }
    if (roots.length() != n) st.SkipWithError("wrong number of roots");
}

void bm_ntl(benchmark::State& st) {
    if (!ntl_prime(st, prime_of(st))) return;
    const i64 p = prime_of(st);
    const int n = degree_of(st);
    const Vec a = recurrent_sequence(n, p);
    NTL::vec_zz_p terms;
    terms.SetLength(static_cast<long>(a.size()));
    for (std::size_t i = 0; i < a.size(); ++i) terms[static_cast<long>(i)] = NTL::conv<NTL::zz_p>(a[i]);
    NTL::zz_pX h;
    for (auto _ : st) NTL::MinPolySeq(h, terms, n);
    if (NTL::deg(h) != n) st.SkipWithError("wrong order");
}
#endif

void sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"prime", "n"})->ArgsProduct({{0, 1, 2}, benchmark::CreateRange(16, 2048, 2)})->Unit(benchmark::kMicrosecond);
}

// 16 to 2^17 in steps of about 1.5.
void long_sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"prime", "n"})->Unit(benchmark::kMicrosecond);
    for (int c = 0; c < 3; ++c) {
        for (double n = 16; n < 131072; n *= 1.5) b->Args({c, static_cast<long>(n)});
        b->Args({c, 131072});
    }
}

// Around the half-gcd threshold, plain (0) and with the half-gcd from the least degree it may
// run at, otherwise as tuned (1).
void threshold_sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"prime", "n", "fast"})
        ->ArgsProduct({{0, 1, 2}, {256, 512, 1024, 1536, 2048, 3072, 4096, 6144, 8192}, {0, 1}})
        ->Unit(benchmark::kMicrosecond);
}

BENCHMARK(gcd_zpoly)->Apply(long_sizes);
BENCHMARK(gcdext_zpoly)->Apply(long_sizes);
BENCHMARK(modinv_zpoly)->Apply(long_sizes);
BENCHMARK(powmod_zpoly)->Apply(sizes);
BENCHMARK(roots_zpoly)->Apply(sizes);
BENCHMARK(bm_zpoly)->Apply(long_sizes);
BENCHMARK(gcd_plain)->Apply(threshold_sizes);
BENCHMARK(gcdext_plain)->Apply(threshold_sizes);
BENCHMARK(bm_plain)->Apply(threshold_sizes);
#ifdef ZPOLY_BENCH_FLINT
BENCHMARK(gcd_flint)->Apply(long_sizes);
BENCHMARK(gcdext_flint)->Apply(long_sizes);
BENCHMARK(modinv_flint)->Apply(long_sizes);
BENCHMARK(powmod_flint)->Apply(sizes);
BENCHMARK(roots_flint)->Apply(sizes);
BENCHMARK(bm_flint)->Apply(long_sizes);
#endif
#ifdef ZPOLY_BENCH_NTL
BENCHMARK(gcd_ntl)->Apply(long_sizes);
BENCHMARK(gcdext_ntl)->Apply(long_sizes);
BENCHMARK(modinv_ntl)->Apply(long_sizes);
BENCHMARK(powmod_ntl)->Apply(sizes);
BENCHMARK(roots_ntl)->Apply(sizes);
BENCHMARK(bm_ntl)->Apply(long_sizes);
#endif

}  // namespace
