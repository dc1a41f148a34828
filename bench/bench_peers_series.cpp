// Truncated products and power series side by side with FLINT and NTL, interleaved: every round
// runs ours, then FLINT's and NTL's routine on the same operands; the counters report the
// fastest round of each and the ratios ours/theirs.
//
//   mullow  polmullow64s, n by n to n     nmod_poly_mullow        MulTrunc
//   mid     polmulmid64s, 2n-1 by n, the middle n (beside it polmul64s of the same factors, vs_full)
//   inv     polinvseries64s               nmod_poly_inv_series    InvTrunc
//   sqrt    polsqrtseries64s (f[0] = 1)   nmod_poly_sqrt_series   -
//   log     pollogseries64s (f[0] = 1)    nmod_poly_log_series    -
//   exp     polexpseries64s (f[0] = 0)    nmod_poly_exp_series    -
//   pow     polpowtrunc64s, e = 12345     nmod_poly_pow_trunc     -
//
// Cases are named OP/CLASS/N, CLASS one of p31 (2^31 - 1), p50 (the largest prime below 2^50),
// p63 (2^63 - 25); n from 16 to 2^18, powers of two and 1.5 times them. NTL's small-prime type
// holds primes below 2^60, so at p63 only FLINT runs beside ours. Each case checks our result
// against FLINT's first and aborts on a mismatch. `--benchmark_filter='^inv/'` runs one family.
// Without FLINT and NTL this program reports nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "peer_operands.hpp"
#include "zpoly.h"

#if defined(ZPOLY_BENCH_FLINT) && defined(ZPOLY_BENCH_NTL)
#include <NTL/lzz_pX.h>
#include <flint/nmod_poly.h>

#include "peer_polys.hpp"

namespace {

using namespace zpbench;

constexpr const char* kClassName[3] = {"p31", "p50", "p63"};
constexpr const char* kOpName[] = {"mullow", "mid", "inv", "sqrt", "log", "exp", "pow"};
constexpr int kOps = 7;
constexpr double kBudget = 0.2;
constexpr u64 kExponent = 12345;

double seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The operands of one case: a (n coefficients, its constant term set as the operation needs), b.
struct Operands {
    Vec a, b;
};

Operands operands(int op, int n, i64 p) {
    Operands o;
    o.a = random_poly(op == 1 ? 2 * n - 2 : n - 1, p, 1);
    o.b = random_poly(n - 1, p, 2);
    if (op == 3 || op == 4) o.a[0] = 1;
    if (op == 5) o.a[0] = 0;
    if (op == 2 && o.a[0] == 0) o.a[0] = 1;
    return o;
}

void series_case(benchmark::State& st, int op, int cls, int n) {
    const i64 p = kPeerPrimes[cls];
    const u64 P = static_cast<u64>(p);
    const bool ntl = P < (u64{1} << 60) && (op == 0 || op == 2);
    if (ntl) NTL::zz_p::init(static_cast<long>(p));
    const Operands o = operands(op, n, p);
    const int da = static_cast<int>(o.a.size()) - 1, db = static_cast<int>(o.b.size()) - 1;
    Vec ours(static_cast<std::size_t>(op == 1 ? 3 * n : n)), full(static_cast<std::size_t>(3 * n));
    FlintPoly fa(p, o.a), fb(p, o.b), fr(p);
    NTL::zz_pX na, nb, nr;
    if (ntl) na = to_ntl(o.a), nb = to_ntl(o.b);
    double t_ours = 1e30, t_flint = 1e30, t_ntl = 1e30;
    long rounds = 0;
    for (auto _ : st) {
        const double start = seconds();
        for (double spent = 0; !((rounds >= 2 && spent >= kBudget) || spent >= 3 * kBudget); ++rounds) {
            const double t0 = seconds();
            switch (op) {
                case 0: polmullow64s(o.a.data(), o.b.data(), ours.data(), da, db, n, P); break;
                case 1: polmulmid64s(o.a.data(), o.b.data(), ours.data(), da, db, n - 1, n, P); break;
                case 2: polinvseries64s(o.a.data(), ours.data(), da, n, P); break;
                case 3: polsqrtseries64s(o.a.data(), ours.data(), da, n, P); break;
                case 4: pollogseries64s(o.a.data(), ours.data(), da, n, P); break;
                case 5: polexpseries64s(o.a.data(), ours.data(), da, n, P); break;
                case 6: polpowtrunc64s(o.a.data(), ours.data(), da, kExponent, n, P); break;
            }
            const double t1 = seconds();
            switch (op) {
                case 0: nmod_poly_mullow(fr.v, fa.v, fb.v, n); break;
                case 1: polmul64s(o.a.data(), o.b.data(), full.data(), da, db, P); break;  // our full product
                case 2: nmod_poly_inv_series(fr.v, fa.v, n); break;
                case 3: nmod_poly_sqrt_series(fr.v, fa.v, n); break;
                case 4: nmod_poly_log_series(fr.v, fa.v, n); break;
                case 5: nmod_poly_exp_series(fr.v, fa.v, n); break;
                case 6: nmod_poly_pow_trunc(fr.v, fa.v, kExponent, n); break;
            }
            const double t2 = seconds();
            if (ntl) {
                if (op == 0) NTL::MulTrunc(nr, na, nb, n);
                else NTL::InvTrunc(nr, na, n);
            }
            const double t3 = seconds();
            t_ours = std::min(t_ours, t1 - t0), t_flint = std::min(t_flint, t2 - t1), t_ntl = std::min(t_ntl, t3 - t2);
            if (rounds == 0) {
                Vec want(static_cast<std::size_t>(n), 0);
                if (op == 1) {
                    for (int i = 0; i < n; ++i) want[static_cast<std::size_t>(i)] = full[static_cast<std::size_t>(n - 1 + i)];
                } else {
                    const Vec c = fr.coeffs();
                    for (std::size_t i = 0; i < c.size() && i < want.size(); ++i) want[i] = c[i];
                }
                if (!std::equal(want.begin(), want.end(), ours.begin())) {
                    std::fprintf(stderr, "bench_peers_series: %s/%s/%d differs\n", kOpName[op], kClassName[cls], n);
                    std::abort();
                }
            }
            spent = seconds() - start;
        }
        st.SetIterationTime(t_ours);
    }
    st.counters["ours_us"] = t_ours * 1e6;
    if (op == 1) {
        st.counters["full_us"] = t_flint * 1e6;
        st.counters["vs_full"] = t_ours / t_flint;
    } else {
        st.counters["flint_us"] = t_flint * 1e6;
        st.counters["vs_flint"] = t_ours / t_flint;
    }
    if (ntl) {
        st.counters["ntl_us"] = t_ntl * 1e6;
        st.counters["vs_ntl"] = t_ours / t_ntl;
    }
    st.counters["rounds"] = static_cast<double>(rounds);
}

std::vector<int> sizes() {
    std::vector<int> s;
    for (int n = 16; n <= (1 << 18); n *= 2) {
        s.push_back(n);
        if (n < (1 << 18)) s.push_back(n + n / 2);
    }
    return s;
}

void register_all() {
    for (int op = 0; op < kOps; ++op)
        for (int cls = 0; cls < 3; ++cls)
            for (int n : sizes()) {
                char name[64];
                std::snprintf(name, sizeof name, "%s/%s/%d", kOpName[op], kClassName[cls], n);
                benchmark::RegisterBenchmark(name, [=](benchmark::State& st) { series_case(st, op, cls, n); })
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
    std::fprintf(stderr, "bench_peers_series: built without FLINT and NTL (tools/deps.sh --peers)\n");
    return 0;
}
#endif
