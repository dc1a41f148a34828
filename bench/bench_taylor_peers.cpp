// The Taylor shift and the product of linear factors side by side with FLINT and NTL,
// interleaved: every round runs ours, our quadratic shift (the form below the crossover), then
// FLINT's and NTL's computation on the same operands; the counters report the fastest round of
// each and the ratios ours/theirs.
//
//   shift    TaylorShift2 by 12345    zp::taylor_shift (quadratic)   _nmod_poly_taylor_shift   -
//   lambda   polLambda64s of n roots  -                              product_roots_nmod_vec    BuildFromRoots
//
// Cases are named OP/CLASS/N, CLASS one of p31 (2^31 - 1), p50 (the largest prime below 2^50),
// p63 (2^63 - 25); n from 16 to 2^17 in steps of about 1.5. NTL's small-prime type holds primes
// below 2^60, so at p63 only FLINT runs beside ours. The quadratic shift is left out from the
// first size where one call took more than a second. Each case checks our result against
// FLINT's first and aborts on a mismatch. Without FLINT and NTL this program reports nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "field/modulus.hpp"
#include "peer_operands.hpp"
#include "taylor/shift.hpp"
#include "zpoly.h"

#if defined(ZPOLY_BENCH_FLINT) && defined(ZPOLY_BENCH_NTL)
#include <NTL/lzz_pX.h>
#include <flint/nmod_poly.h>

namespace {

using namespace zpbench;

constexpr const char* kClassName[3] = {"p31", "p50", "p63"};
constexpr double kBudget = 0.2;
bool g_quadratic_stopped[3] = {};

double seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void shift_case(benchmark::State& st, int cls, int n) {
    const i64 p = kPeerPrimes[cls];
    const u64 P = static_cast<u64>(p), alpha = 12345;
    const zp::Modulus M = zp::make_modulus(P);
    const Vec a = random_poly(n - 1, p, 1);
    Vec ours = a, old = a;
    std::vector<mp_limb_t> fl(a.begin(), a.end());
    nmod_t mod;
    nmod_init(&mod, static_cast<mp_limb_t>(p));
    const bool quadratic = !g_quadratic_stopped[cls];
    double t_ours = 1e30, t_old = 1e30, t_flint = 1e30;
    long rounds = 0;
    for (auto _ : st) {
        const double start = seconds();
        for (double spent = 0; !((rounds >= 2 && spent >= kBudget) || spent >= 3 * kBudget); ++rounds) {
            std::copy(a.begin(), a.end(), ours.begin());
            std::copy(a.begin(), a.end(), old.begin());
            std::copy(a.begin(), a.end(), fl.begin());
            const double t0 = seconds();
            TaylorShift2(ours.data(), n - 1, alpha, P);
            const double t1 = seconds();
            if (quadratic) zp::taylor_shift(old.data(), n - 1, alpha, M.R, p);
            const double t2 = seconds();
            _nmod_poly_taylor_shift(fl.data(), alpha, n, mod);
            const double t3 = seconds();
            t_ours = std::min(t_ours, t1 - t0), t_old = std::min(t_old, t2 - t1), t_flint = std::min(t_flint, t3 - t2);
            if (rounds == 0) {
                if (!std::equal(ours.begin(), ours.end(), fl.begin(), [](i64 x, mp_limb_t y) { return static_cast<mp_limb_t>(x) == y; }) ||
                    (quadratic && old != ours)) {
                    std::fprintf(stderr, "bench_taylor_peers: shift/%s/%d differs\n", kClassName[cls], n);
                    std::abort();
                }
                if (t2 - t1 > 1.0) g_quadratic_stopped[cls] = true;
            }
            spent = seconds() - start;
        }
        st.SetIterationTime(t_ours);
    }
    st.counters["ours_us"] = t_ours * 1e6;
    st.counters["flint_us"] = t_flint * 1e6;
    st.counters["vs_flint"] = t_ours / t_flint;
    if (quadratic) {
        st.counters["quadratic_us"] = t_old * 1e6;
        st.counters["speedup"] = t_old / t_ours;
    }
    st.counters["rounds"] = static_cast<double>(rounds);
}

void lambda_case(benchmark::State& st, int cls, int n) {
    const i64 p = kPeerPrimes[cls];
    const u64 P = static_cast<u64>(p);
    const bool ntl = P < (u64{1} << 60);
    if (ntl) NTL::zz_p::init(static_cast<long>(p));
    const Vec r = random_poly(n - 1, p, 5);
    Vec L(static_cast<std::size_t>(n + 1)), W(static_cast<std::size_t>(n));
    const std::vector<mp_limb_t> xs(r.begin(), r.end());
    std::vector<mp_limb_t> fl(static_cast<std::size_t>(n + 1));
    NTL::vec_zz_p nr;
    NTL::zz_pX nl;
    if (ntl) {
        nr.SetLength(n);
        for (int i = 0; i < n; ++i) nr[i] = NTL::to_zz_p(static_cast<long>(r[static_cast<std::size_t>(i)]));
    }
    nmod_t mod;
    nmod_init(&mod, static_cast<mp_limb_t>(p));
    double t_ours = 1e30, t_flint = 1e30, t_ntl = 1e30;
    long rounds = 0;
    for (auto _ : st) {
        const double start = seconds();
        for (double spent = 0; !((rounds >= 2 && spent >= kBudget) || spent >= 3 * kBudget); ++rounds) {
            const double t0 = seconds();
            polLambda64s(r.data(), n, L.data(), W.data(), P);
            const double t1 = seconds();
            _nmod_poly_product_roots_nmod_vec(fl.data(), xs.data(), n, mod);
            const double t2 = seconds();
            if (ntl) NTL::BuildFromRoots(nl, nr);
            const double t3 = seconds();
            t_ours = std::min(t_ours, t1 - t0), t_flint = std::min(t_flint, t2 - t1), t_ntl = std::min(t_ntl, t3 - t2);
            if (rounds == 0 && !std::equal(L.begin(), L.end(), fl.begin(), [](i64 x, mp_limb_t y) { return static_cast<mp_limb_t>(x) == y; })) {
                std::fprintf(stderr, "bench_taylor_peers: lambda/%s/%d differs\n", kClassName[cls], n);
                std::abort();
            }
            spent = seconds() - start;
        }
        st.SetIterationTime(t_ours);
    }
    st.counters["ours_us"] = t_ours * 1e6;
    st.counters["flint_us"] = t_flint * 1e6;
    st.counters["vs_flint"] = t_ours / t_flint;
    if (ntl) {
        st.counters["ntl_us"] = t_ntl * 1e6;
        st.counters["vs_ntl"] = t_ours / t_ntl;
    }
    st.counters["rounds"] = static_cast<double>(rounds);
}

std::vector<int> sizes() {
    std::vector<int> s;
    for (double n = 16; n <= (1 << 17) * 1.01; n *= 1.5) s.push_back(static_cast<int>(n));
    s.push_back(1 << 17);
    return s;
}

void register_all() {
    for (int op = 0; op < 2; ++op)
        for (int cls = 0; cls < 3; ++cls)
            for (int n : sizes()) {
                char name[64];
                std::snprintf(name, sizeof name, "%s/%s/%d", op == 0 ? "shift" : "lambda", kClassName[cls], n);
                benchmark::RegisterBenchmark(name, [=](benchmark::State& st) { op == 0 ? shift_case(st, cls, n) : lambda_case(st, cls, n); })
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
    std::fprintf(stderr, "bench_taylor_peers: built without FLINT and NTL (tools/deps.sh --peers)\n");
    return 0;
}
#endif
