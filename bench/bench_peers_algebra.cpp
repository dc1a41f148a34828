// Composition, square root, resultant, discriminant, evaluation at many points, interpolation
// and the minimal polynomial side by side with FLINT (nmod_poly) and NTL (zz_pX), interleaved:
// every round runs ours, then FLINT's, then NTL's computation on the same operands, and the
// counters report the fastest round of each and the ratios ours/theirs.
//
//   compose   polcompose64s f(g), deg f = n, deg g = 7   nmod_poly_compose (n <= 4096)        -
//   sqrt      polsqrt64s of a square of degree 2n         nmod_poly_sqrt                       -
//   res       polresultant64s, two of degree n            nmod_poly_resultant                  resultant
//   disc      poldiscriminant64s, degree n                nmod_poly_discriminant               -
//   eval      polevalmulti64s, degree n at n points       nmod_poly_evaluate_nmod_vec_fast     eval
//   interp    polinterpolate64s, n points                 nmod_poly_interpolate_nmod_vec_fast  interpolate
//   minpoly   polminpoly64s of 2n random terms            nmod_berlekamp_massey                MinPolySeq
//
// Cases are named OP/CLASS/N, CLASS one of p31 (2^31 - 1), p50 (the largest prime below 2^50),
// p63 (2^63 - 25); n from 16 to 2^16, powers of two and 1.5 times them. NTL's small-prime type
// holds primes below 2^60, so at p63 only FLINT runs beside ours; NTL's eval and interpolate,
// quadratic, run up to n = 8192. Each case checks our result
// against FLINT's in its first round and aborts on a mismatch. Time per case: rounds until 0.2 s
// have passed with at least two rounds, or 0.6 s; a peer whose call takes longer than 0.2 s runs
// in the first round only, and ours then at least five rounds. Without FLINT and NTL this program reports
// nothing.
//   bench_peers_algebra --benchmark_filter='^res/p31/'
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

namespace {

using namespace zpbench;

constexpr const char* kClassName[3] = {"p31", "p50", "p63"};
constexpr const char* kOpName[] = {"compose", "sqrt", "res", "disc", "eval", "interp", "minpoly"};
constexpr int kOps = 7;
constexpr double kBudget = 0.2;
// NTL's evaluation and interpolation at many points are quadratic (28 s at 2^16): left out above.
constexpr int kNtlQuadraticMax = 8192;

double seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

struct Flint {
    nmod_poly_t f;
    explicit Flint(const Vec& v, i64 p) {
        nmod_poly_init(f, static_cast<mp_limb_t>(p));
        for (std::size_t i = 0; i < v.size(); ++i) nmod_poly_set_coeff_ui(f, static_cast<slong>(i), static_cast<mp_limb_t>(v[i]));
    }
    explicit Flint(i64 p) { nmod_poly_init(f, static_cast<mp_limb_t>(p)); }
    ~Flint() { nmod_poly_clear(f); }
    Flint(const Flint&) = delete;
    Flint& operator=(const Flint&) = delete;
    bool equals(const i64* a, int d) const {
        if (nmod_poly_degree(f) != d) return false;
        for (int i = 0; i <= d; ++i)
            if (nmod_poly_get_coeff_ui(f, i) != static_cast<mp_limb_t>(a[i])) return false;
        return true;
    }
};

NTL::zz_pX ntl_poly(const Vec& v) {
    NTL::zz_pX f;
    for (std::size_t i = 0; i < v.size(); ++i) NTL::SetCoeff(f, static_cast<long>(i), NTL::to_zz_p(static_cast<long>(v[i])));
    return f;
}

NTL::vec_zz_p ntl_vec(const Vec& v) {
    NTL::vec_zz_p r;
    r.SetLength(static_cast<long>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) r[static_cast<long>(i)] = NTL::to_zz_p(static_cast<long>(v[i]));
    return r;
}

// Distinct points: i + 1 scaled by a random unit (n < p).
Vec points(int n, i64 p) {
    Vec x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = i + 1;
    const i64 s = random_poly(0, p, 99)[0] | 1;
    for (auto& v : x) v = static_cast<i64>(static_cast<unsigned __int128>(static_cast<u64>(v)) * static_cast<u64>(s) % static_cast<u64>(p));
    return x;
}

// One case: ours, FLINT's, NTL's (null: none) in turn; check after the first round.
void run(benchmark::State& st, int op, int cls, int n, const std::function<void()>& ours,
         const std::function<void()>& flint, const std::function<void()>& ntl, const std::function<bool()>& check) {
    double t_ours = 1e30, t_flint = 1e30, t_ntl = 1e30;
    long rounds = 0;
    // A peer whose one call outlasts the budget runs in the first round only, and ours goes on
    // for at least five rounds: otherwise ours would be timed once, cold, beside a peer's second.
    bool flint_on = static_cast<bool>(flint), ntl_on = static_cast<bool>(ntl), dropped = false;
    for (auto _ : st) {
        const double start = seconds();
        for (double spent = 0; !((rounds >= (dropped ? 5 : 2) && spent >= kBudget) || (!dropped && spent >= 3 * kBudget));
             ++rounds) {
            const double t0 = seconds();
            ours();
            const double t1 = seconds();
            if (flint_on) flint();
            const double t2 = seconds();
            if (ntl_on) ntl();
            const double t3 = seconds();
            t_ours = std::min(t_ours, t1 - t0);
            if (flint_on) t_flint = std::min(t_flint, t2 - t1);
            if (ntl_on) t_ntl = std::min(t_ntl, t3 - t2);
            if (flint_on && t2 - t1 > kBudget) flint_on = false, dropped = true;
            if (ntl_on && t3 - t2 > kBudget) ntl_on = false, dropped = true;
            if (rounds == 0 && flint && !check()) {
                std::fprintf(stderr, "bench_peers_algebra: %s/%s/%d differs from FLINT\n", kOpName[op], kClassName[cls], n);
                std::abort();
            }
            spent = seconds() - start;
        }
        st.SetIterationTime(t_ours);
    }
    st.counters["ours_us"] = t_ours * 1e6;
    if (flint) {
        st.counters["flint_us"] = t_flint * 1e6;
        st.counters["vs_flint"] = t_ours / t_flint;
    }
    if (ntl) {
        st.counters["ntl_us"] = t_ntl * 1e6;
        st.counters["vs_ntl"] = t_ours / t_ntl;
    }
    st.counters["rounds"] = static_cast<double>(rounds);
}

void one_case(benchmark::State& st, int op, int cls, int n) {
    const i64 p = kPeerPrimes[cls];
    const u64 P = static_cast<u64>(p);
    const bool has_ntl = P < (u64{1} << 60);
    if (has_ntl) NTL::zz_p::init(static_cast<long>(p));
    nmod_t mod;
    nmod_init(&mod, static_cast<mp_limb_t>(p));
    switch (op) {
        case 0: {  // compose
            const Vec f = random_poly(n, p, 1), g = random_poly(7, p, 2);
            Vec h(static_cast<std::size_t>(7 * n + 1));
            Flint F(f, p), G(g, p), H(p);
            int d = -1;
            // FLINT 2.9's composition is quadratic in n (Horner's rule on full products): past
            // 4096 (some 0.8 s there) it is left out, and ours runs alone.
            run(st, op, cls, n, [&] { d = polcompose64s(f.data(), g.data(), h.data(), n, 7, P); },
                n <= 4096 ? std::function<void()>([&] { nmod_poly_compose(H.f, F.f, G.f); }) : nullptr, nullptr,
                [&] { return H.equals(h.data(), d); });
            break;
        }
        case 1: {  // sqrt
            const Vec s = random_poly(n, p, 3);
            Vec a(static_cast<std::size_t>(2 * n + 1)), r(static_cast<std::size_t>(n + 1));
            polsqr64s(s.data(), a.data(), n, P);
            Flint A(a, p), R(p);
            int d = -1;
            run(st, op, cls, n, [&] { d = polsqrt64s(a.data(), r.data(), 2 * n, P); }, [&] { nmod_poly_sqrt(R.f, A.f); },
                nullptr, [&] {
                    if (d != n) return false;
                    if (R.equals(r.data(), d)) return true;
                    nmod_poly_neg(R.f, R.f);  // the other root
                    return R.equals(r.data(), d);
                });
            break;
        }
        case 2: {  // resultant
            const Vec a = random_poly(n, p, 4), b = random_poly(n, p, 5);
            Flint A(a, p), B(b, p);
            NTL::zz_pX na, nb;
            if (has_ntl) na = ntl_poly(a), nb = ntl_poly(b);
            NTL::zz_p nr;
            i64 r = -1;
            mp_limb_t fr = 0;
            run(st, op, cls, n, [&] { r = polresultant64s(a.data(), b.data(), n, n, P); },
                [&] { fr = nmod_poly_resultant(A.f, B.f); },
                has_ntl ? std::function<void()>([&] { NTL::resultant(nr, na, nb); }) : nullptr,
                [&] { return static_cast<mp_limb_t>(r) == fr; });
            break;
        }
        case 3: {  // discriminant
            const Vec a = random_poly(n, p, 6);
            Flint A(a, p);
            i64 r = -1;
            mp_limb_t fr = 0;
            run(st, op, cls, n, [&] { r = poldiscriminant64s(a.data(), n, P); }, [&] { fr = nmod_poly_discriminant(A.f); },
                nullptr, [&] { return static_cast<mp_limb_t>(r) == fr; });
            break;
        }
        case 4: {  // evaluation, degree n at n points
            const Vec f = random_poly(n, p, 7), x = points(n, p);
            Vec y(static_cast<std::size_t>(n));
            std::vector<mp_limb_t> fx(x.begin(), x.end()), fy(static_cast<std::size_t>(n));
            Flint F(f, p);
            NTL::zz_pX nf;
            NTL::vec_zz_p nx, ny;
            if (has_ntl) nf = ntl_poly(f), nx = ntl_vec(x);
            run(st, op, cls, n, [&] { polevalmulti64s(f.data(), x.data(), y.data(), n, n, P); },
                [&] { nmod_poly_evaluate_nmod_vec_fast(fy.data(), F.f, fx.data(), n); },
                has_ntl && n <= kNtlQuadraticMax ? std::function<void()>([&] { NTL::eval(ny, nf, nx); }) : nullptr, [&] {
                    return std::equal(y.begin(), y.end(), fy.begin(), [](i64 u, mp_limb_t v) { return static_cast<mp_limb_t>(u) == v; });
                });
            break;
        }
        case 5: {  // interpolation through n points
            const Vec x = points(n, p), y = random_poly(n - 1, p, 8);
            Vec f(static_cast<std::size_t>(n));
            std::vector<mp_limb_t> fx(x.begin(), x.end()), fy(y.begin(), y.end());
            Flint F(p);
            NTL::vec_zz_p nx, ny;
            NTL::zz_pX nf;
            if (has_ntl) nx = ntl_vec(x), ny = ntl_vec(y);
            int d = -1;
            run(st, op, cls, n, [&] { d = polinterpolate64s(x.data(), y.data(), f.data(), n, P); },
                [&] { nmod_poly_interpolate_nmod_vec_fast(F.f, fx.data(), fy.data(), n); },
                has_ntl && n <= kNtlQuadraticMax ? std::function<void()>([&] { NTL::interpolate(nf, nx, ny); }) : nullptr,
                [&] { return F.equals(f.data(), d); });
            break;
        }
        case 6: {  // minimal polynomial of 2n random terms
            const Vec a = random_poly(2 * n - 1, p, 9);
            Vec L(static_cast<std::size_t>(2 * n + 1));
            const std::vector<mp_limb_t> fa(a.begin(), a.end());
            nmod_berlekamp_massey_t B;
            nmod_berlekamp_massey_init(B, static_cast<mp_limb_t>(p));
            NTL::vec_zz_p na;
            NTL::zz_pX nh;
            if (has_ntl) na = ntl_vec(a);
            int d = -1;
            run(st, op, cls, n, [&] { d = polminpoly64s(a.data(), 2 * n, L.data(), P); },
                [&] {
                    nmod_berlekamp_massey_start_over(B);
                    nmod_berlekamp_massey_add_points(B, fa.data(), 2 * n);
                    nmod_berlekamp_massey_reduce(B);
                },
                has_ntl ? std::function<void()>([&] { NTL::MinPolySeq(nh, na, n); }) : nullptr, [&] {
                    // FLINT's V1 is the generator up to a scalar (its degree the order)
                    const nmod_poly_struct* V = nmod_berlekamp_massey_V_poly(B);
                    if (nmod_poly_degree(V) != d) return false;
                    Flint Vm(p);
                    nmod_poly_make_monic(Vm.f, V);
                    return Vm.equals(L.data(), d);
                });
            nmod_berlekamp_massey_clear(B);
            break;
        }
        default:
            break;
    }
}

std::vector<int> sizes() {
    std::vector<int> s;
    for (int n = 16; n <= (1 << 16); n *= 2) {
        s.push_back(n);
        if (n < (1 << 16)) s.push_back(n + n / 2);
    }
    return s;
}

void register_all() {
    for (int op = 0; op < kOps; ++op)
        for (int cls = 0; cls < 3; ++cls)
            for (int n : sizes()) {
                char name[64];
                std::snprintf(name, sizeof name, "%s/%s/%d", kOpName[op], kClassName[cls], n);
                benchmark::RegisterBenchmark(name, [=](benchmark::State& st) { one_case(st, op, cls, n); })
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
    std::fprintf(stderr, "bench_peers_algebra: built without FLINT and NTL (tools/deps.sh --peers)\n");
    return 0;
}
#endif
