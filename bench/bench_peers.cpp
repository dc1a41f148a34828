// Our routines side by side with FLINT (nmod_poly) and NTL (zz_pX), interleaved: every round runs
// ours, then FLINT's, then NTL's computation on the same operands, and the counters report the
// fastest round of each and the ratios ours/theirs. Interleaving keeps the three under the same
// machine conditions, which separate benchmarks on a shared machine do not.
//
//   mul          polmul64s n by n          nmod_poly_mul                       mul
//   mul_unbal    polmul64s n by n/8        nmod_poly_mul                       mul
//   sqr          polsqr64s                 nmod_poly_mul (A, A)                sqr
//   div          poldiv64s 2n-1 by n       nmod_poly_divrem                    DivRem
//   gcd          polgcd64s                 nmod_poly_gcd                       GCD
//   gcdext       polgcdext64s (s, t)       nmod_poly_xgcd                      XGCD
//   powmod       polpowmod64s x^(p-1)      nmod_poly_powmod_x_ui_preinv        PowerXMod
//   roots        polroots64s               nmod_poly_roots                     PowerXMod, GCD, FindRoots
//   bm           BerlekampMassey64s        nmod_berlekamp_massey               MinPolySeq
//   xgcd         zp::poly_gcdext (s, t)    nmod_poly_xgcd                      XGCD
//   modinv       polmodinv64s              nmod_poly_invmod                    InvMod
//   powmod_rand  polpowmod64s a^e          nmod_poly_powmod_ui_binexp_preinv   PowerMod
//   roots_mixed  polroots64s               nmod_poly_roots                     as roots
//   taylor       TaylorShift2              nmod_poly_taylor_shift              (none)
//
// Operands (n is a length for mul, sqr, div and taylor, a degree otherwise): div divides
// 2n-1 coefficients by n; gcd, gcdext and xgcd take degrees n and n-1; modinv inverts a random
// degree n-1 modulo a random degree n; powmod raises x to p-1 modulo a random monic f of degree n,
// powmod_rand a random a of degree n-1 to a random 63-bit e; roots takes n distinct linear
// factors, roots_mixed n/2 of them times a random monic part of degree n - n/2; bm finds the
// order-n recurrence of 2n terms (a power series N / rev(l)); taylor shifts n coefficients by a
// random alpha. The peers' inverses of the modulus (FLINT's finv, NTL's zz_pXModulus) are made
// outside the timings of powmod and powmod_rand; ours are inside. xgcd is gcdext run inline from
// the library's sources (white-box), the same computation as the exported entry without the
// shared object between.
//
// Our kernels run at the processor's level, or at the one --level=scalar|avx2|avx512|
// avx512-noifma names (never above the processor's); the level is in the results' context.
// --threads=k (default 1) gives all three sides k threads: ours by zpoly_set_threads, FLINT's
// pool by flint_set_num_threads (Debian's FLINT 2.9 runs nmod_poly_mul on one thread whatever
// the count), NTL's by SetNumThreads (Debian's NTL is built with NTL_THREADS and
// NTL_THREAD_BOOST); the count is in the context ("threads").
//
// Cases are named OP/CLASS/N, N = n or n x m for the unbalanced products, CLASS one of p31
// (2^31 - 1), p50 (the largest prime below 2^50), p63 (2^63 - 25); the benchmark library appends
// /iterations:1/manual_time, so end a pattern with '/' rather than '$'. Select with the filter:
//   bench_peers --benchmark_filter='^mul/'            the balanced products, all classes
//   bench_peers --benchmark_filter='^(mul|sqr)/p50/'  products and squares at p50
//   bench_peers --benchmark_filter='^gcd/p31/(16|24)/'
//   bench_peers --benchmark_filter='^roots/p63/'      one routine at one class: the whole sweep
// Products and squares run from n = 1 to 2^22, the other routines over routine_sizes() (16 to
// 2^17 in steps of about 1.5, peer_operands.hpp).
//
// Time per case: rounds run until --peer_budget seconds (default 0.25) have passed with at least
// two rounds, or three budgets have passed (the checked call below is the first round). Short
// products are timed in batches of calls long enough for the clock. The routines other than
// products share a time budget per routine and class, --peer_sweep seconds (default 180): once the
// sweep has spent it, or when the next size's case would take it past it (foreseen from the
// size just before, its round grown quadratically), that size and all after it are reported as
// skipped. A filter that picks single sizes runs each unless the budget is spent; a large
// --peer_sweep runs everything. --peer_stop=SECONDS (off by default) also ends a sweep after the
// first size where one call of any side took longer. Before timing, each case checks our result against FLINT's and
// aborts on a mismatch.
//
// JSON (--benchmark_format=json) counters per case: op (index in the table above), bits (31, 50,
// 63), n, m (the second operand's length: n, n/8 or n), ours_us, flint_us, ntl_us, vs_flint,
// vs_ntl (ours/theirs), rounds, and for products and squares ours_cyc_nlogn, our core cycles per
// N log2 N, N = n + m - 1. The label holds "op class n[xm]". NTL's small-prime type holds primes
// below 2^60, so at p63 only FLINT runs beside ours (no ntl counters). Our destructive routines
// get fresh copies outside the timed parts. Without FLINT and NTL this program reports nothing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.hpp"
#include "gcd/gcdext.hpp"
#include "peer_operands.hpp"
#include "peer_polys.hpp"
#include "simd/cpu.hpp"
#include "zpoly.h"

#if defined(ZPOLY_BENCH_FLINT) && defined(ZPOLY_BENCH_NTL)
#include <NTL/BasicThreadPool.h>
#include <NTL/lzz_pX.h>
#include <NTL/lzz_pXFactoring.h>
#include <flint/nmod_poly.h>
#include <flint/nmod_poly_factor.h>

namespace {

using namespace zpbench;

// New routines go at the end: the op counter is the index.
enum Routine { kMul, kMulUnbal, kSqr, kDiv, kGcd, kGcdext, kPowmod, kRoots, kBm, kXgcd, kModinv, kPowmodRand, kRootsMixed, kTaylor, kRoutines };
constexpr const char* kRoutineName[kRoutines] = {"mul",  "mul_unbal", "sqr",  "div",    "gcd",         "gcdext",      "powmod",
                                                 "roots", "bm",       "xgcd", "modinv", "powmod_rand", "roots_mixed", "taylor"};
constexpr const char* kClassName[3] = {"p31", "p50", "p63"};
constexpr int kClassBits[3] = {31, 50, 63};

double g_budget = 0.25;  // seconds per case
double g_sweep = 180;    // seconds per routine and class, products excepted
double g_stop = 0;       // a call this long ends the routine's sizes for its class (--peer_stop; 0: off)

// The sweep of one routine at one class so far.
struct Sweep {
    double spent = 0;  // seconds of its cases
    double round = 0;  // one call of each side at the last size
    int n = 0;         // the last size
    bool stopped = false;
};
Sweep g_sweeps[kRoutines][3];

// Seconds a case of a round of this many seconds takes under the budget rule.
double case_seconds(double round) { return round >= 3 * g_budget ? round : std::max(g_budget, 2 * round); }

// 2n terms of a sequence whose minimal polynomial is a random monic l of degree n (for random
// numerators): the power series N / rev(l) for a random N of degree n-1. Quasi-linear, where
// recurrent_sequence's term-by-term recurrence is quadratic (minutes at 2^17).
Vec long_recurrent_sequence(int n, i64 p) {
    const Vec l = random_monic(n, p, 11);
    const FlintPoly L(p, Vec(l.rbegin(), l.rend())), N(p, random_poly(n - 1, p, 12));
    FlintPoly S(p);
    nmod_poly_div_series(S.v, N.v, L.v, 2 * n);
    Vec a = S.coeffs();
    a.resize(static_cast<std::size_t>(2 * n), 0);
    return a;
}

double seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Coefficients 0..d of C with the zero top words dropped (the length FLINT stores).
Vec trimmed(const i64* C, i64 d) {
    while (d >= 0 && C[d] == 0) --d;
    return Vec(C, C + d + 1);
}

// OP/CLASS/N (sep '/') or "OP CLASS N" (sep ' '), N = n or n x m for the unbalanced products.
std::string case_name(Routine r, int cls, int n, int m, char sep) {
    char buf[64];
    if (r == kMulUnbal) std::snprintf(buf, sizeof buf, "%s%c%s%c%dx%d", kRoutineName[r], sep, kClassName[cls], sep, n, m);
    else std::snprintf(buf, sizeof buf, "%s%c%s%c%d", kRoutineName[r], sep, kClassName[cls], sep, n);
    return buf;
}

[[noreturn]] void mismatch(Routine r, int cls, int n, const char* what) {
    std::fprintf(stderr, "bench_peers: %s/%s/%d: our %s differs from FLINT's\n", kRoutineName[r], kClassName[cls], n, what);
    std::abort();
}

// The routine r at prime class cls, operands of n (and m) coefficients.
void side_by_side(benchmark::State& st, Routine r, int cls, int n, int m) {
    const bool product = r == kMul || r == kMulUnbal || r == kSqr;
    Sweep& sweep = g_sweeps[r][cls];
    if (!product && sweep.n > 0 && !sweep.stopped) {
        // the next size's case foreseen from the size just before it (not across a filter's gaps)
        static const std::vector<int> sizes = routine_sizes();
        const auto at = [&](int k) { return std::find(sizes.begin(), sizes.end(), k) - sizes.begin(); };
        double foreseen = sweep.spent;
        if (at(n) == at(sweep.n) + 1) {
            const double grow = static_cast<double>(n) / sweep.n;
            foreseen += case_seconds(sweep.round * grow * grow);
        }
        if (foreseen > g_sweep) sweep.stopped = true;
    }
    if (sweep.stopped) {
        st.SkipWithError("skipped: the sweep of this routine and class would pass --peer_sweep (or a call passed --peer_stop)");
        for (auto _ : st) {
        }
        return;
    }
    const double case_start = seconds();  // the sweep's budget counts the operands and set-up too
    const i64 p = kPeerPrimes[cls];
    const u64 P = static_cast<u64>(p);
    const bool ntl = P < (u64{1} << 60) && r != kTaylor;  // NTL has no Taylor shift
    if (ntl) NTL::zz_p::init(static_cast<long>(p));

    // operands
    Vec a, b, f;
    if (r == kMul || r == kMulUnbal || r == kSqr) a = random_poly(n - 1, p, 1), b = random_poly(m - 1, p, 2);
    if (r == kDiv) a = random_poly(2 * n - 2, p, 1), b = random_poly(n - 1, p, 2);
    if (r == kGcd || r == kGcdext || r == kXgcd) a = random_poly(n, p, 1), b = random_poly(n - 1, p, 2);
    if (r == kPowmod || r == kPowmodRand) f = random_monic(n, p, 3);
    if (r == kPowmodRand) a = random_poly(n - 1, p, 4);
    if (r == kRoots) f = split_poly(n, p);
    if (r == kRootsMixed) f = mixed_poly(n, p);
    if (r == kBm) a = long_recurrent_sequence(n, p);
    if (r == kModinv) a = random_poly(n - 1, p, 1), b = random_poly(n, p, 2);
    if (r == kTaylor) a = random_poly(n - 1, p, 1);
    std::mt19937_64 draw(13);
    const i64 e = static_cast<i64>((draw() >> 1) | (u64{1} << 62));        // powmod_rand's exponent
    const u64 alpha = draw() % P;                                            // taylor's shift
    FlintPoly FA(p, a), FB(p, b), FF(p, f), F1(p), F2(p), F3(p);
    const NTL::zz_pX NA = ntl ? to_ntl(a) : NTL::zz_pX(), NB = ntl ? to_ntl(b) : NTL::zz_pX();
    const NTL::zz_pX NF = ntl ? to_ntl(f) : NTL::zz_pX();
    NTL::zz_pX N1, N2, N3;
    NTL::zz_pXModulus NM;
    if (ntl && (r == kPowmod || r == kPowmodRand)) NM = NTL::zz_pXModulus(NF);
    if (r == kPowmod || r == kPowmodRand) {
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
    const std::size_t room = static_cast<std::size_t>(3 * n + 8);
    Vec A(a.size() + f.size() + 1), B(b.size() + 1), C(room), S(room), T(room), W(static_cast<std::size_t>(6 * n + 8));
    int dG = 0, dS = 0, dT = 0, count = 0, deg = 0;

    auto fresh = [&] {
        std::copy(a.begin(), a.end(), A.begin());
        std::copy(b.begin(), b.end(), B.begin());
        if (r == kRoots || r == kRootsMixed) std::copy(f.begin(), f.end(), A.begin());
    };
    auto run_ours = [&] {
        switch (r) {
            case kMul:
            case kMulUnbal: polmul64s(A.data(), B.data(), C.data(), n - 1, m - 1, P); break;
            case kSqr: polsqr64s(A.data(), C.data(), n - 1, P); break;
            case kDiv: deg = poldiv64s(A.data(), B.data(), 2 * n - 2, n - 1, P); break;
            case kGcd: deg = polgcd64s(A.data(), B.data(), n, n - 1, P); break;
            case kGcdext:
                polgcdext64s(A.data(), B.data(), n, n - 1, C.data(), S.data(), T.data(), &dG, &dS, &dT, W.data(), P);
                break;
            case kXgcd: {
                const zp::GcdextResult g =
                    zp::poly_gcdext(A.data(), B.data(), n, n - 1, C.data(), S.data(), T.data(), W.data(), zp::make_modulus(P));
                dG = static_cast<int>(g.dG), dS = static_cast<int>(g.dS), dT = static_cast<int>(g.dT);
                break;
            }
            case kPowmod: {
                i64 X[2] = {0, 1};
                deg = polpowmod64s(X, p - 1, f.data(), 1, n, C.data(), W.data(), P);
                break;
            }
            case kPowmodRand: deg = polpowmod64s(A.data(), e, f.data(), n - 1, n, C.data(), W.data(), P); break;
            case kRoots:
            case kRootsMixed: count = polroots64s(A.data(), n, C.data(), W.data(), P); break;
            case kBm: deg = BerlekampMassey64s(a.data(), 2 * n, C.data(), W.data(), P); break;
            case kModinv: deg = polmodinv64s(a.data(), b.data(), n - 1, n, C.data(), S.data(), W.data(), P); break;
            case kTaylor: TaylorShift2(A.data(), n - 1, alpha, P); break;
            default: break;
        }
    };
    auto run_flint = [&] {
        switch (r) {
            case kMul:
            case kMulUnbal: nmod_poly_mul(F1.v, FA.v, FB.v); break;
            case kSqr: nmod_poly_mul(F1.v, FA.v, FA.v); break;
            case kDiv: nmod_poly_divrem(F1.v, F2.v, FA.v, FB.v); break;
            case kGcd: nmod_poly_gcd(F1.v, FA.v, FB.v); break;
            case kGcdext:
            case kXgcd: nmod_poly_xgcd(F1.v, F2.v, F3.v, FA.v, FB.v); break;
            case kPowmod: nmod_poly_powmod_x_ui_preinv(F1.v, static_cast<ulong>(p - 1), FF.v, F3.v); break;
            case kPowmodRand: nmod_poly_powmod_ui_binexp_preinv(F1.v, FA.v, static_cast<ulong>(e), FF.v, F3.v); break;
            case kRoots:
            case kRootsMixed: nmod_poly_roots(factors, FF.v, 0); break;
            case kModinv: nmod_poly_invmod(F1.v, FA.v, FB.v); break;
            case kTaylor: nmod_poly_taylor_shift(F1.v, FA.v, static_cast<mp_limb_t>(alpha)); break;
            case kBm:
                nmod_berlekamp_massey_start_over(bm);
                nmod_berlekamp_massey_add_points(bm, terms.data(), static_cast<slong>(terms.size()));
                nmod_berlekamp_massey_reduce(bm);
                break;
            default: break;
        }
    };
    auto run_ntl = [&] {
        switch (r) {
            case kMul:
            case kMulUnbal: NTL::mul(N1, NA, NB); break;
            case kSqr: NTL::sqr(N1, NA); break;
            case kDiv: NTL::DivRem(N1, N2, NA, NB); break;
            case kGcd: NTL::GCD(N1, NA, NB); break;
            case kGcdext:
            case kXgcd: NTL::XGCD(N1, N2, N3, NA, NB); break;
            case kPowmod: NTL::PowerXMod(N1, p - 1, NM); break;
            case kPowmodRand: NTL::PowerMod(N1, NA, static_cast<long>(e), NM); break;
            case kModinv: NTL::InvMod(N1, NA, NB); break;
            case kRoots:
            case kRootsMixed: {
                const NTL::zz_pXModulus F(NF);
                NTL::PowerXMod(N1, p - 1, F);
                NTL::sub(N1, N1, 1);
                NTL::GCD(N2, N1, NF);
                NTL::FindRoots(roots, N2);
                break;
            }
            case kBm: NTL::MinPolySeq(N1, nterms, n); break;
            default: break;
        }
    };

    // polroots64s prints its progress: standard output goes to /dev/null while it runs.
    std::fflush(stdout);
    const int saved = dup(1), null = open("/dev/null", O_WRONLY);
    dup2(null, 1);

    // One call each, outside the timings: our result against FLINT's, and the batch size.
    fresh();
    const double c0 = seconds();
    run_ours();
    const double c1 = seconds();
    run_flint();
    const double c2 = seconds();
    if (ntl) run_ntl();
    const double c3 = seconds();
    switch (r) {
        case kMul:
        case kMulUnbal:
        case kSqr:
            if (trimmed(C.data(), n + m - 2) != F1.coeffs()) mismatch(r, cls, n, "product");
            break;
        case kDiv: {
            if (trimmed(A.data(), n - 2) != F2.coeffs()) mismatch(r, cls, n, "remainder");
            if (trimmed(A.data() + n - 1, n - 1) != F1.coeffs()) mismatch(r, cls, n, "quotient");
            break;
        }
        case kGcd:
            if (trimmed(A.data(), deg) != F1.coeffs()) mismatch(r, cls, n, "gcd");
            break;
        case kGcdext:
        case kXgcd:
            if (trimmed(C.data(), dG) != F1.coeffs()) mismatch(r, cls, n, "gcd");
            if (trimmed(S.data(), dS) != F2.coeffs() || trimmed(T.data(), dT) != F3.coeffs())
                mismatch(r, cls, n, "cofactors");
            break;
        case kPowmod:
        case kPowmodRand:
            if (trimmed(C.data(), deg) != F1.coeffs()) mismatch(r, cls, n, "power");
            break;
        case kModinv:
            if (deg < 0 || trimmed(S.data(), deg) != F1.coeffs()) mismatch(r, cls, n, "inverse");
            break;
        case kTaylor:
            if (trimmed(A.data(), n - 1) != F1.coeffs()) mismatch(r, cls, n, "shift");
            break;
        case kRoots:
        case kRootsMixed: {
            Vec ours(C.begin(), C.begin() + count), theirs;
            for (slong i = 0; i < factors->num; ++i) {
                const mp_limb_t c = factors->p[i].coeffs[0];
                theirs.push_back(c == 0 ? 0 : p - static_cast<i64>(c));
            }
            std::sort(ours.begin(), ours.end());
            std::sort(theirs.begin(), theirs.end());
            if (ours != theirs) mismatch(r, cls, n, "roots");
            break;
        }
        case kBm: {  // FLINT's V is the minimal polynomial times its leading coefficient
            const nmod_poly_struct* V = nmod_berlekamp_massey_V_poly(bm);
            Vec v(V->coeffs, V->coeffs + V->length);
            if (static_cast<i64>(v.size()) != deg + 1) mismatch(r, cls, n, "minimal polynomial");
            const u64 inv = n_invmod(static_cast<ulong>(v.back()), P);
            for (auto& c : v) c = static_cast<i64>(static_cast<unsigned __int128>(static_cast<u64>(c)) * inv % P);
            if (deg < 0 || trimmed(C.data(), deg) != trimmed(v.data(), deg)) mismatch(r, cls, n, "minimal polynomial");
            break;
        }
        default: break;
    }
    if (!product && g_stop > 0 && std::max({c1 - c0, c2 - c1, c3 - c2}) > g_stop) sweep.stopped = true;

    // Calls per timed batch: enough for 20 us of ours (products and squares only, which keep
    // their operands), found by doubling after the first call (which also binds the symbols).
    long k = 1;
    if (product)
        for (;;) {
            const double t0 = seconds();
            for (long i = 0; i < k; ++i) run_ours();
            if (seconds() - t0 >= 20e-6 || k >= (1L << 20)) break;
            k *= 2;
        }

    // Where calls are timed one by one, the checked call counts as the first round.
    double ours = 1e30, flint = 1e30, theirs = 1e30;
    long rounds = 0;
    if (k == 1) ours = c1 - c0, flint = c2 - c1, theirs = c3 - c2, rounds = 1;
    for (auto _ : st) {
        const double start = k == 1 ? c0 : seconds();
        for (double spent = k == 1 ? c3 - c0 : 0; !((rounds >= 2 && spent >= g_budget) || spent >= 3 * g_budget); ++rounds) {
            double t0 = 0, t1 = 0;
            if (product) {
                t0 = seconds();
                for (long i = 0; i < k; ++i) run_ours();
                t1 = seconds();
            } else {
                fresh();
                t0 = seconds();
                run_ours();
                t1 = seconds();
            }
            for (long i = 0; i < k; ++i) run_flint();
            const double t2 = seconds();
            if (ntl)
                for (long i = 0; i < k; ++i) run_ntl();
            const double t3 = seconds();
            ours = std::min(ours, (t1 - t0) / static_cast<double>(k));
            flint = std::min(flint, (t2 - t1) / static_cast<double>(k));
            theirs = std::min(theirs, (t3 - t2) / static_cast<double>(k));
            spent = t3 - start;
        }
        st.SetIterationTime(ours);
    }
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(null);
    nmod_poly_factor_clear(factors);
    nmod_berlekamp_massey_clear(bm);
    sweep.spent += seconds() - case_start;
    sweep.round = c3 - c0;
    sweep.n = n;

    st.SetLabel(case_name(r, cls, n, m, ' '));
    st.counters["op"] = r;
    st.counters["bits"] = kClassBits[cls];
    st.counters["n"] = n;
    st.counters["m"] = m;
    st.counters["rounds"] = static_cast<double>(rounds);
    st.counters["ours_us"] = ours * 1e6;
    st.counters["flint_us"] = flint * 1e6;
    st.counters["vs_flint"] = ours / flint;
    if (ntl) {
        st.counters["ntl_us"] = theirs * 1e6;
        st.counters["vs_ntl"] = ours / theirs;
    }
    if (product) {
        const double N = n + m - 1;
        st.counters["ours_cyc_nlogn"] = ours * core_hz() / (N * std::max(1.0, std::log2(N)));
    }
}

// Products and squares: powers of two and about 1.5 times them, odd sizes (3000, 6000, ...) in
// place of 3*2^k above 2^11, powers of two plus one at every other octave from 2^8.
std::vector<int> product_sizes() {
    std::vector<int> s = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 47, 64, 95, 128, 191, 256, 257, 383, 512, 767, 1024, 1025, 1536, 2048,
                          3000, 4096, 4097, 6000, 8192, 12000, 16384, 16385, 24000, 32768, 48000, 65536, 65537, 96000,
                          131072, 192000, 262144, 262145, 384000, 524288, 768000, 1048576, 2097152, 4194304};
    return s;
}

void add_case(Routine routine, int cls, int n, int m) {
    benchmark::RegisterBenchmark(case_name(routine, cls, n, m, '/').c_str(), [=](benchmark::State& st) { side_by_side(st, routine, cls, n, m); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
}

void register_all() {
    for (int r = 0; r < kRoutines; ++r) {
        const Routine routine = static_cast<Routine>(r);
        const bool product = routine == kMul || routine == kMulUnbal || routine == kSqr;
        for (int cls = 0; cls < 3; ++cls)
            for (int n : product ? product_sizes() : routine_sizes()) {
                if (routine == kMulUnbal && n < 16) continue;
                add_case(routine, cls, n, routine == kMulUnbal ? n / 8 : n);
            }
    }
    // long by very short: the direct kernels' shapes
    for (int cls = 0; cls < 3; ++cls)
        for (const auto& [n, m] : {std::pair{64, 4}, std::pair{200, 1}, std::pair{1000, 2}}) add_case(kMulUnbal, cls, n, m);
}

// --level=scalar|avx2|avx512|avx512-noifma: our kernels at that level (at most the processor's);
// the level in force goes into the results' context ("level").
bool set_level(const char* want) {
    const struct {
        const char* name;
        zp::cpu::Level level;
        bool ifma;
    } levels[] = {{"scalar", zp::cpu::kScalar, false},
                  {"avx2", zp::cpu::kAvx2, false},
                  {"avx512", zp::cpu::kAvx512, true},
                  {"avx512-noifma", zp::cpu::kAvx512, false}};
    for (const auto& l : levels) {
        if (std::strcmp(want, l.name) != 0) continue;
        zp::cpu::set_vector_level(l.level);
        zp::cpu::set_ifma(l.ifma);
        return true;
    }
    std::fprintf(stderr, "bench_peers: unknown level %s\n", want);
    return false;
}

const char* level_in_force() {
    if (zp::cpu::avx512()) return zp::cpu::ifma() ? "avx512+ifma" : "avx512 (no ifma)";
    return zp::cpu::avx2() ? "avx2" : "scalar";
}

}  // namespace

int main(int argc, char** argv) {
    // --peer_budget=SECONDS, --peer_sweep=SECONDS, --peer_stop=SECONDS, --threads=K and --level=..., taken out
    // before the benchmark library reads the rest
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--peer_budget=", 14) == 0) g_budget = std::atof(argv[i] + 14);
        else if (std::strncmp(argv[i], "--peer_sweep=", 13) == 0) g_sweep = std::atof(argv[i] + 13);
        else if (std::strncmp(argv[i], "--peer_stop=", 12) == 0) g_stop = std::atof(argv[i] + 12);
        else if (std::strncmp(argv[i], "--threads=", 10) == 0) {
            const int k = std::atoi(argv[i] + 10);
            zpoly_set_threads(k);
            flint_set_num_threads(k < 1 ? 1 : k);
            NTL::SetNumThreads(k < 1 ? 1 : k);
        } else if (std::strncmp(argv[i], "--level=", 8) == 0) {
            if (!set_level(argv[i] + 8)) return 1;
        } else argv[kept++] = argv[i];
    }
    argc = kept;
    register_all();
    benchmark::AddCustomContext("level", level_in_force());
    benchmark::AddCustomContext("threads", std::to_string(zpoly_get_threads()));
    benchmark::AddCustomContext("zpoly_build", ZPOLY_BUILD_TYPE);
    std::fprintf(stderr, "bench_peers: our kernels at the %s level\n", level_in_force());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#else
int main() {
    std::fprintf(stderr, "bench_peers: built without FLINT and NTL (tools/deps.sh --peers)\n");
    return 0;
}
#endif
