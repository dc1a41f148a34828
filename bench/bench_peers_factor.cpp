// Factoring and modular composition side by side with FLINT (nmod_poly) and NTL (zz_pX),
// interleaved: every round runs ours, then FLINT's, then NTL's computation on the same operand;
// the counters report the fastest round of each and the ratios ours/theirs.
//
//   factor_rand    polfactor64s         nmod_poly_factor             CanZass      random monic, degree n
//   factor_small   polfactor64s         nmod_poly_factor             CanZass      product of factors of degrees 1..4
//   factor_xn1     polfactor64s         nmod_poly_factor             CanZass      x^n - 1
//   factor_irred   polfactor64s         nmod_poly_factor             CanZass      irreducible of degree n
//   irred_irred    polisirreducible64s  nmod_poly_is_irreducible     DetIrredTest irreducible of degree n
//   irred_rand     polisirreducible64s  nmod_poly_is_irreducible     DetIrredTest random monic, degree n
//   sqfree         polfactorsqfree64s   nmod_poly_factor_squarefree  SquareFreeDecomp  f^2, deg f = n
//   compose        polcomposemod64s     nmod_poly_compose_mod        CompMod      A, G of degree n-1 modulo M of degree n
//
// Cases are named OP/CLASS/N, CLASS one of p31 (2^31 - 1), p50 (2^50 - 27), p63 (2^63 - 25); n
// from 16 to 4096 by doubling (the irreducible operands, found by a seeded search, up to 1024).
// NTL's small-prime type holds primes below 2^60, so at p63 only FLINT runs beside ours. NTL's
// modulus record for CompMod is made outside its timing; ours is inside. Each case checks our
// result against FLINT's first (factors compared as sorted lists) and aborts on a mismatch.
// Time per case: rounds until 0.3 s have passed with at least two rounds, or 0.9 s (one round
// where a call takes longer); after a size where one call of any side took more than 5 s, the
// larger sizes of that operation and class are skipped. Select with the filter, e.g.
//   bench_peers_factor --benchmark_filter='^factor_rand/p31/'
// Without FLINT and NTL this program reports nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "peer_operands.hpp"
#include "zpoly.h"

#if defined(ZPOLY_BENCH_FLINT) && defined(ZPOLY_BENCH_NTL)
#include <NTL/lzz_pXFactoring.h>
#include <flint/nmod_poly.h>
#include <flint/nmod_poly_factor.h>

namespace {

using namespace zpbench;

constexpr const char* kClassName[3] = {"p31", "p50", "p63"};
constexpr const char* kOpName[8] = {"factor_rand", "factor_small", "factor_xn1", "factor_irred",
                                    "irred_irred", "irred_rand", "sqfree", "compose"};
constexpr double kBudget = 0.3;
constexpr double kStop = 5.0;  // after a size where one call of any side took longer, larger sizes are skipped
bool g_stopped[8][3] = {};

double seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

using FactorSet = std::vector<std::pair<Vec, long>>;

Vec mul(const Vec& a, const Vec& b, i64 p) {
    Vec c(a.size() + b.size() - 1);
    polmul64s(a.data(), b.data(), c.data(), static_cast<int>(a.size()) - 1, static_cast<int>(b.size()) - 1, static_cast<u64>(p));
    return c;
}

// A product of random monic factors of degrees 1, 2, 3, 4, 1, 2, ... up to degree n.
Vec small_factors(int n, i64 p) {
    Vec f{1};
    u64 s = 100;
    for (int d = 1; static_cast<int>(f.size()) - 1 < n; d = d % 4 + 1) {
        const int k = std::min(d, n - (static_cast<int>(f.size()) - 1));
        f = mul(f, random_monic(k, p, s++), p);
    }
    return f;
}

Vec x_n_minus_1(int n, i64 p) {
    Vec f(static_cast<std::size_t>(n) + 1, 0);
    f[0] = p - 1;
    f[static_cast<std::size_t>(n)] = 1;
    return f;
}

// The first irreducible one among seeded random monic polynomials of degree n.
Vec irreducible(int n, i64 p) {
    static std::map<std::pair<int, i64>, Vec> found;
    auto it = found.find({n, p});
    if (it != found.end()) return it->second;
    for (u64 s = 1000;; ++s) {
        Vec f = random_monic(n, p, s);
        if (polisirreducible64s(f.data(), n, static_cast<u64>(p))) return found[{n, p}] = f;
    }
}

Vec operand(int op, int n, i64 p) {
    switch (op) {
        case 1: return small_factors(n, p);
        case 2: return x_n_minus_1(n, p);
        case 3:
        case 4: return irreducible(n, p);
        case 6: {
            const Vec f = random_monic(n, p, 3);
            return mul(f, f, p);
        }
        default: return random_monic(n, p, 1);
    }
}

void to_flint(nmod_poly_t a, const Vec& v) {
    nmod_poly_fit_length(a, static_cast<slong>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) nmod_poly_set_coeff_ui(a, static_cast<slong>(i), static_cast<mp_limb_t>(v[i]));
}
NTL::zz_pX to_ntl(const Vec& v) {
    NTL::zz_pX a;
    for (std::size_t i = 0; i < v.size(); ++i) NTL::SetCoeff(a, static_cast<long>(i), static_cast<long>(v[i]));
    return a;
}
Vec from_flint(const nmod_poly_t a) {
    Vec v(static_cast<std::size_t>(nmod_poly_length(a)));
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<i64>(nmod_poly_get_coeff_ui(a, static_cast<slong>(i)));
    return v;
}
FactorSet flint_set(const nmod_poly_factor_t F) {
    FactorSet s;
    for (slong i = 0; i < F->num; ++i) s.push_back({from_flint(F->p + i), static_cast<long>(F->exp[i])});
    std::sort(s.begin(), s.end());
    return s;
}
FactorSet our_set(const Vec& G, const std::vector<int>& dG, const std::vector<int>& e, int k) {
    FactorSet s;
    std::size_t at = 0;
    for (int i = 0; i < k; ++i) {
        const std::size_t d = static_cast<std::size_t>(dG[static_cast<std::size_t>(i)]);
        s.push_back({Vec(G.begin() + static_cast<std::ptrdiff_t>(at), G.begin() + static_cast<std::ptrdiff_t>(at + d + 1)), e[static_cast<std::size_t>(i)]});
        at += d + 1;
    }
    std::sort(s.begin(), s.end());
    return s;
}

void run_case(benchmark::State& st, int op, int cls, int n) {
    if (g_stopped[op][cls]) {
        st.SkipWithError("skipped: a smaller size took longer than 5 s for one call");
        for (auto _ : st) {
        }
        return;
    }
    const i64 p = kPeerPrimes[cls];
    const u64 P = static_cast<u64>(p);
    const bool ntl = P < (u64{1} << 60);
    if (ntl) NTL::zz_p::init(static_cast<long>(p));
    const Vec f = operand(op, n, p);
    const int df = static_cast<int>(f.size()) - 1;
    const Vec A = random_poly(n - 1, p, 7), G0 = random_poly(n - 1, p, 8), Mm = random_monic(n, p, 9);
    Vec G(static_cast<std::size_t>(2 * df + 2)), C(static_cast<std::size_t>(n) + 1);
    std::vector<int> dG(static_cast<std::size_t>(df + 1)), e(static_cast<std::size_t>(df + 1));
    i64 lc = 0;
    nmod_poly_t ff, fa, fg, fm, fr;
    nmod_poly_init(ff, P), nmod_poly_init(fa, P), nmod_poly_init(fg, P), nmod_poly_init(fm, P), nmod_poly_init(fr, P);
    to_flint(ff, f), to_flint(fa, A), to_flint(fg, G0), to_flint(fm, Mm);
    nmod_poly_factor_t FF;
    nmod_poly_factor_init(FF);
    NTL::zz_pX nf, na, ng, nr;
    NTL::zz_pXModulus nM;
    NTL::vec_pair_zz_pX_long nfac;
    if (ntl) nf = to_ntl(f), na = to_ntl(A), ng = to_ntl(G0), nM = NTL::zz_pXModulus(to_ntl(Mm));
    double t_ours = 1e30, t_flint = 1e30, t_ntl = 1e30;
    long rounds = 0;
    int ours_k = 0, flint_k = 0;
    for (auto _ : st) {
        const double start = seconds();
        for (double spent = 0; !((rounds >= 2 && spent >= kBudget) || spent >= 3 * kBudget); ++rounds) {
            nmod_poly_factor_clear(FF);
            nmod_poly_factor_init(FF);
            const double t0 = seconds();
            switch (op) {
                case 4: case 5: ours_k = polisirreducible64s(f.data(), df, P); break;
                case 6: ours_k = polfactorsqfree64s(f.data(), G.data(), dG.data(), e.data(), &lc, df, P); break;
                case 7: ours_k = polcomposemod64s(A.data(), G0.data(), Mm.data(), C.data(), n - 1, n - 1, n, P); break;
                default: ours_k = polfactor64s(f.data(), G.data(), dG.data(), e.data(), &lc, df, P);
            }
            const double t1 = seconds();
            switch (op) {
                case 4: case 5: flint_k = nmod_poly_is_irreducible(ff); break;
                case 6: nmod_poly_factor_squarefree(FF, ff); break;
                case 7: nmod_poly_compose_mod(fr, fa, fg, fm); break;
                default: nmod_poly_factor(FF, ff);
            }
            const double t2 = seconds();
            if (ntl) {
                switch (op) {
                    case 4: case 5: (void)NTL::DetIrredTest(nf); break;
                    case 6: NTL::SquareFreeDecomp(nfac, nf); break;
                    case 7: NTL::CompMod(nr, na, ng, nM); break;
                    default: NTL::CanZass(nfac, nf);
                }
            }
            const double t3 = seconds();
            t_ours = std::min(t_ours, t1 - t0), t_flint = std::min(t_flint, t2 - t1), t_ntl = std::min(t_ntl, t3 - t2);
            if (rounds == 0) {
                if (t1 - t0 > kStop || t2 - t1 > kStop || t3 - t2 > kStop) g_stopped[op][cls] = true;
                bool same;
                if (op == 4 || op == 5) same = (ours_k != 0) == (flint_k != 0);
                else if (op == 7) same = Vec(C.begin(), C.begin() + (ours_k + 1)) == from_flint(fr);
                else same = our_set(G, dG, e, ours_k) == flint_set(FF);
                if (!same) {
                    std::fprintf(stderr, "bench_peers_factor: %s/%s/%d differs from FLINT\n", kOpName[op], kClassName[cls], n);
                    std::abort();
                }
            }
            spent = seconds() - start;
        }
        st.SetIterationTime(t_ours);
    }
    st.counters["op"] = op;
    st.counters["n"] = n;
    st.counters["ours_us"] = t_ours * 1e6;
    st.counters["flint_us"] = t_flint * 1e6;
    st.counters["vs_flint"] = t_ours / t_flint;
    if (ntl) {
        st.counters["ntl_us"] = t_ntl * 1e6;
        st.counters["vs_ntl"] = t_ours / t_ntl;
    }
    st.counters["rounds"] = static_cast<double>(rounds);
    nmod_poly_factor_clear(FF);
    nmod_poly_clear(ff), nmod_poly_clear(fa), nmod_poly_clear(fg), nmod_poly_clear(fm), nmod_poly_clear(fr);
}

void register_all() {
    for (int op = 0; op < 8; ++op)
        for (int cls = 0; cls < 3; ++cls)
            for (int n = 16; n <= 4096; n *= 2) {
                if ((op == 3 || op == 4) && n > 1024) continue;
                char name[64];
                std::snprintf(name, sizeof name, "%s/%s/%d", kOpName[op], kClassName[cls], n);
                benchmark::RegisterBenchmark(name, [=](benchmark::State& st) { run_case(st, op, cls, n); })
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kMicrosecond);
            }
}

}  // namespace

int main(int argc, char** argv) {
    register_all();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#else
int main() {
    std::fprintf(stderr, "bench_peers_factor: built without FLINT and NTL (tools/deps.sh --peers)\n");
    return 0;
}
#endif
