// Our routines side by side with FLINT (nmod_poly) and NTL (zz_pX), interleaved: every iteration
// runs ours, then FLINT's, then NTL's computation once on the same operands, and the counters
// report the fastest run of each and the ratios ours/theirs. Interleaving keeps the three under
// the same machine conditions, which separate benchmarks on a shared machine do not.
//
//   mul     polmul64s            nmod_poly_mul                    mul
//   sqr     polsqr64s            nmod_poly_mul (A, A)             sqr
//   div     poldiv64s 2n-1 by n  nmod_poly_divrem                 DivRem
//   gcd     polgcd64s            nmod_poly_gcd                    GCD
//   gcdext  polgcdext64s (s, t)  nmod_poly_xgcd                   XGCD
//   powmod  polpowmod64s x^(p-1) nmod_poly_powmod_x_ui_preinv     PowerXMod
//   roots   polroots64s          nmod_poly_roots                  PowerXMod, GCD, FindRoots
//   bm      BerlekampMassey64s   nmod_berlekamp_massey            MinPolySeq
//
// Operands as in bench_gcd.cpp. NTL's small-prime type holds primes below 2^60, so at 2^63 - 25
// only FLINT runs beside ours. Our destructive routines get fresh copies outside the timed parts.
// Without FLINT and NTL this program reports nothing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "peer_operands.hpp"
#include "zpoly.h"

#if defined(ZPOLY_BENCH_FLINT) && defined(ZPOLY_BENCH_NTL)
#include <NTL/lzz_pX.h>
#include <NTL/lzz_pXFactoring.h>
#include <flint/nmod_poly.h>
#include <flint/nmod_poly_factor.h>

namespace {

using namespace zpbench;

enum Routine { kMul, kSqr, kDiv, kGcd, kGcdext, kPowmod, kRoots, kBm };

struct Flint {
    nmod_poly_t v;
    explicit Flint(i64 p, const Vec& c = {}) {
        nmod_poly_init(v, static_cast<ulong>(p));
        for (std::size_t i = 0; i < c.size(); ++i) nmod_poly_set_coeff_ui(v, static_cast<slong>(i), static_cast<ulong>(c[i]));
    }
    ~Flint() { nmod_poly_clear(v); }
    Flint(const Flint&) = delete;
    Flint& operator=(const Flint&) = delete;
};

NTL::zz_pX to_ntl(const Vec& c) {
    NTL::zz_pX f;
    for (std::size_t i = 0; i < c.size(); ++i) NTL::SetCoeff(f, static_cast<long>(i), NTL::to_zz_p(static_cast<long>(c[i])));
    return f;
}

double seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

template <Routine r>
void BM_side_by_side(benchmark::State& st) {
    const i64 p = kPeerPrimes[st.range(0)];
    const int n = static_cast<int>(st.range(1));
    const u64 P = static_cast<u64>(p);
    const bool ntl = P < (u64{1} << 60);
    if (ntl) NTL::zz_p::init(static_cast<long>(p));

    // operands
    Vec a, b, f;
    if constexpr (r == kMul || r == kSqr) a = random_poly(n - 1, p, 1), b = random_poly(n - 1, p, 2);
    if constexpr (r == kDiv) a = random_poly(2 * n - 2, p, 1), b = random_poly(n - 1, p, 2);
    if constexpr (r == kGcd || r == kGcdext) a = random_poly(n, p, 1), b = random_poly(n - 1, p, 2);
    if constexpr (r == kPowmod) f = random_monic(n, p, 3);
    if constexpr (r == kRoots) f = split_poly(n, p);
    if constexpr (r == kBm) a = recurrent_sequence(n, p);
    Flint FA(p, a), FB(p, b), FF(p, f), F1(p), F2(p), F3(p);
    const NTL::zz_pX NA = ntl ? to_ntl(a) : NTL::zz_pX(), NB = ntl ? to_ntl(b) : NTL::zz_pX();
    const NTL::zz_pX NF = ntl ? to_ntl(f) : NTL::zz_pX();
    NTL::zz_pX N1, N2, N3;
    NTL::zz_pXModulus NM;
    if (ntl && r == kPowmod) NM = NTL::zz_pXModulus(NF);
    if constexpr (r == kPowmod) {
        nmod_poly_reverse(F3.v, FF.v, n + 1);
        nmod_poly_inv_series(F3.v, F3.v, n + 1);
    }
    nmod_poly_factor_t factors;
    nmod_poly_factor_init(factors);
    nmod_berlekamp_massey_t bm;
    nmod_berlekamp_massey_init(bm, static_cast<mp_limb_t>(p));
    const std::vector<mp_limb_t> terms(a.begin(), a.end());
    NTL::vec_zz_p nterms, roots;
    if (ntl && r == kBm) {
        nterms.SetLength(static_cast<long>(a.size()));
        for (std::size_t i = 0; i < a.size(); ++i) nterms[static_cast<long>(i)] = NTL::to_zz_p(static_cast<long>(a[i]));
    }
    Vec A(a.size() + f.size() + 1), B(b.size() + 1), C(static_cast<std::size_t>(3 * n + 8)), S(C.size()), T(C.size()),
        W(static_cast<std::size_t>(6 * n + 8));
    int dG = 0, dS = 0, dT = 0;

    // polroots64s prints its progress: standard output goes to /dev/null while it runs.
    std::fflush(stdout);
    const int saved = dup(1), null = open("/dev/null", O_WRONLY);
    dup2(null, 1);

    double ours = 1e30, flint = 1e30, theirs = 1e30;
    for (auto _ : st) {
        std::copy(a.begin(), a.end(), A.begin());
        std::copy(b.begin(), b.end(), B.begin());
        if constexpr (r == kRoots) std::copy(f.begin(), f.end(), A.begin());
        const double t0 = seconds();
        if constexpr (r == kMul) polmul64s(A.data(), B.data(), C.data(), n - 1, n - 1, P);
        if constexpr (r == kSqr) polsqr64s(A.data(), C.data(), n - 1, P);
        if constexpr (r == kDiv) poldiv64s(A.data(), B.data(), 2 * n - 2, n - 1, P);
        if constexpr (r == kGcd) polgcd64s(A.data(), B.data(), n, n - 1, P);
        if constexpr (r == kGcdext)
            polgcdext64s(A.data(), B.data(), n, n - 1, C.data(), S.data(), T.data(), &dG, &dS, &dT, W.data(), P);
        if constexpr (r == kPowmod) {
            i64 X[2] = {0, 1};
            polpowmod64s(X, p - 1, f.data(), 1, n, C.data(), W.data(), P);
        }
        if constexpr (r == kRoots) polroots64s(A.data(), n, C.data(), W.data(), P);
        if constexpr (r == kBm) BerlekampMassey64s(a.data(), 2 * n, C.data(), W.data(), P);
        const double t1 = seconds();
        if constexpr (r == kMul) nmod_poly_mul(F1.v, FA.v, FB.v);
        if constexpr (r == kSqr) nmod_poly_mul(F1.v, FA.v, FA.v);
        if constexpr (r == kDiv) nmod_poly_divrem(F1.v, F2.v, FA.v, FB.v);
        if constexpr (r == kGcd) nmod_poly_gcd(F1.v, FA.v, FB.v);
        if constexpr (r == kGcdext) nmod_poly_xgcd(F1.v, F2.v, F3.v, FA.v, FB.v);
        if constexpr (r == kPowmod) nmod_poly_powmod_x_ui_preinv(F1.v, static_cast<ulong>(p - 1), FF.v, F3.v);
        if constexpr (r == kRoots) nmod_poly_roots(factors, FF.v, 0);
        if constexpr (r == kBm) {
            nmod_berlekamp_massey_start_over(bm);
            nmod_berlekamp_massey_add_points(bm, terms.data(), static_cast<slong>(terms.size()));
            nmod_berlekamp_massey_reduce(bm);
        }
        const double t2 = seconds();
        if (ntl) {
            if constexpr (r == kMul) NTL::mul(N1, NA, NB);
            if constexpr (r == kSqr) NTL::sqr(N1, NA);
            if constexpr (r == kDiv) NTL::DivRem(N1, N2, NA, NB);
            if constexpr (r == kGcd) NTL::GCD(N1, NA, NB);
            if constexpr (r == kGcdext) NTL::XGCD(N1, N2, N3, NA, NB);
            if constexpr (r == kPowmod) NTL::PowerXMod(N1, p - 1, NM);
            if constexpr (r == kRoots) {
                const NTL::zz_pXModulus F(NF);
                NTL::PowerXMod(N1, p - 1, F);
                NTL::sub(N1, N1, 1);
                NTL::GCD(N2, N1, NF);
                NTL::FindRoots(roots, N2);
            }
            if constexpr (r == kBm) NTL::MinPolySeq(N1, nterms, n);
        }
        const double t3 = seconds();
        ours = std::min(ours, t1 - t0);
        flint = std::min(flint, t2 - t1);
        theirs = std::min(theirs, t3 - t2);
        st.SetIterationTime(t1 - t0);
    }
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(null);
    nmod_poly_factor_clear(factors);
    nmod_berlekamp_massey_clear(bm);

    st.counters["ours_us"] = ours * 1e6;
    st.counters["flint_us"] = flint * 1e6;
    st.counters["vs_flint"] = ours / flint;
    if (ntl) {
        st.counters["ntl_us"] = theirs * 1e6;
        st.counters["vs_ntl"] = ours / theirs;
    }
}

void product_sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"prime", "n"})->UseManualTime()->Unit(benchmark::kMicrosecond);
    for (int prime = 0; prime < 3; ++prime)
        for (int n : {16, 24, 32, 48, 64, 96, 128, 129, 192, 256, 257, 384, 512, 513, 768, 1024, 2048}) b->Args({prime, n});
}
void routine_sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"prime", "n"})->UseManualTime()->Unit(benchmark::kMicrosecond);
    for (int prime = 0; prime < 3; ++prime)
        for (int n : {16, 32, 64, 128, 256, 512, 1024}) b->Args({prime, n});
}

BENCHMARK(BM_side_by_side<kMul>)->Apply(product_sizes);
BENCHMARK(BM_side_by_side<kSqr>)->Apply(product_sizes);
BENCHMARK(BM_side_by_side<kDiv>)->Apply(product_sizes);
BENCHMARK(BM_side_by_side<kGcd>)->Apply(routine_sizes);
BENCHMARK(BM_side_by_side<kGcdext>)->Apply(routine_sizes);
BENCHMARK(BM_side_by_side<kPowmod>)->Apply(routine_sizes);
BENCHMARK(BM_side_by_side<kRoots>)->Apply(routine_sizes);
BENCHMARK(BM_side_by_side<kBm>)->Apply(routine_sizes);

}  // namespace

#endif
