// The minimal polynomial of a finite sequence a_0..a_(N-1): the monic f = x^d + ... + f_0 of
// least degree with sum_i f_i*a_(j+i) = 0 for every j with j + d < N (d = N always qualifies,
// so d <= N). With S = sum a_i*x^(N-1-i) the condition reads: the words d..N-1 of f*S vanish,
// f*S = r mod x^N with deg r < deg f. The extended remainder sequence of (x^N, S), r_j = s_j*x^N
// + t_j*S with deg t_j = N - deg r_(j-1), holds every such pair of least degree (rational
// reconstruction): f is t_j made monic at the first j with deg r_j < deg t_j, i.e.
// deg r_j + deg r_(j-1) < N. For the first remainder below ceil(N/2), which the half-gcd reaches
// directly, either that holds or it holds one step later (both remainders are then below
// ceil(N/2)). Unlike BerlekampMassey64s nothing is dropped: trailing zero terms constrain f too.
#pragma once

#include <utility>

#include "field/fail.hpp"
#include "field/modulus.hpp"
#include "field/residue.hpp"
#include "field/temp.hpp"
#include "gcd/euclid_step.hpp"
#include "gcd/half_gcd.hpp"
#include "gcd/scaled_step.hpp"
#include "poly/addition.hpp"
#include "poly/basics.hpp"
#include "poly/degree.hpp"
#include "poly/divide.hpp"
#include "poly/linear_step.hpp"
#include "poly/multiply.hpp"

namespace zp {

namespace algebra {

// From this many terms the half-gcd takes the sequence (below, the plain extended sequence):
// Berlekamp-Massey's crossover (Euclid::half_gcd_cofactor), the same sequence with its cofactor.
inline i64 minpoly_half_gcd_from(const Modulus& M) {
    const i64 t = half_gcd_from(EuclidRoad::tuned, M, true);
    return t > kHalfGcdLeast ? t : kHalfGcdLeast;
}

// The plain extended sequence of (x^N, S): r0, r1 (room N + 1), t0, t1 (room N + 2), w scratch
// (room 2N + 2). Returns deg f with f monic in L. Steps with a linear quotient take the linear
// step, in scaled form where that pays (remainder and cofactor then carry the same non-zero
// factor: the degrees, and so the stop, are those of the exact sequence, and making t monic
// removes it).
inline i64 minpoly_plain(i64* r0, i64 g, i64* r1, i64 f, i64* t0, i64 dt0, i64* t1, i64 dt1, i64 N, i64* L, i64* w,
                         const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    // invariant: r0 = r_(j-1), r1 = r_j, t0 = t_(j-1), t1 = t_j, deg t1 = N - g
    while (f + g >= N) {  // f >= 0 here: f + g >= N with g <= N
        i64 h;
        LinearQuotient q{};
        if (g - f == 1 && f > 0 && scaled_step_pays(f + dt1 + 2, M.p)) {
            const ScaledQuotient sq = scaled_quotient(r0, g, r1, f, M);
            h = scaled_step(r0, r1, f, sq, M);
            dt0 = scaled_cofactor_step(t0, t1, dt0, dt1, sq, M);
        } else if (g - f == 1 && f > 0 && (q = linear_quotient(r0, g, r1, f, M)).ok) {
            h = poly_sub_linear_multiple(r0, r1, q.q1, q.q0, g, f, M);
            dt0 = poly_sub_linear_multiple(t0, t1, q.q1, q.q0, dt0, dt1, M);
        } else {
            h = poly_divrem(r0, r1, g, f, M);
            const i64 dq = poly_mul(r0 + f, t1, w, g - f, dt1, M);
            dt0 = poly_sub(t0, w, t0, dt0, dq, p);
        }
        std::swap(r0, r1);
        std::swap(t0, t1);
        std::swap(dt0, dt1);
        g = f;
        f = h;
    }
    poly_copy(t1, dt1, L);
    poly_make_monic(L, dt1, M.p);
    return dt1;
}

// a: N terms, canonical. L: N + 1 words. Returns deg f. The half-gcd takes the sequence from
// `from` terms on (0: the tuned crossover; the tests lower it to reach the half-gcd, or raise it
// past N for the plain sequence alone).
inline i64 minpoly(const i64* a, i64 N, i64* L, const Modulus& M, i64 from = 0) {
    Temp<8192> tm;  // short sequences on the stack
    i64* r0 = tm.take<i64>(2 * N + 4);
    i64* r1 = tm.take<i64>(2 * N + 4);
    i64* t0 = tm.take<i64>(N + 2);
    i64* t1 = tm.take<i64>(N + 2);
    i64* w = tm.take<i64>(2 * N + 4);
    if (r0 == nullptr || r1 == nullptr || t0 == nullptr || t1 == nullptr || w == nullptr) fail(kOutOfMemory);
    for (i64 i = 0; i < N; ++i) r0[i] = 0;
    r0[N] = 1;
    for (i64 i = 0; i < N; ++i) r1[i] = a[N - 1 - i];
    const i64 dS = degree_scan(r1, N - 1);
    t1[0] = 1;
    if (dS < 0) {  // the zero sequence (or none): f = 1
        L[0] = 1;
        return 0;
    }
    if (N >= (from > 0 ? from : minpoly_half_gcd_from(M)) && 2 * dS >= N + 1) {
        using namespace hgcd;
        const i64 g = N;
        const i64 total = 4 * (g / 2 + 3) + arena_words(g);
        Temp<> tm2;
        Arena all(tm2.take<i64>(total), total);
        Mat R;
        const bool mat = take_mat(R, g / 2 + 3, all);
        Arena ar(all.take(arena_words(g)), arena_words(g));
        if (mat && all.mark() == total) {
            Journal jr;  // not kept
            Temp<> scratch;
            Ctx x{M, ar, jr, half_gcd_base(EuclidRoad::tuned, M),
                  Work{scratch.take<double>(sums_words(g)), sums_words(g)}};
            i64 dc = -1, dd = -1;
            i64* c = tm2.take<i64>(2 * N + 4);
            if (c != nullptr && half_gcd(r0, g, r1, dS, R, c, dc, w, dd, 0, x, (1u << 1) | (1u << 3))) {
                // (r_(k-1), r_k) = (c, d) in c and w; their t-cofactors R.e[1], R.e[3]
                poly_copy(c, dc, r0);
                poly_copy(w, dd, r1);
                const i64 d1 = R.d[1], d3 = R.d[3];
                poly_copy(R.e[1], d1, t0);
                poly_copy(R.e[3], d3, t1);
                return minpoly_plain(r0, dc, r1, dd, t0, d1, t1, d3, N, L, w, M);
            }
        }
    }
    return minpoly_plain(r0, N, r1, dS, t0, -1, t1, 0, N, L, w, M);
}

}  // namespace algebra

}  // namespace zp
