// Minimal polynomial of a linearly recurrent sequence by the Euclidean form of Berlekamp-Massey:
// the remainder sequence of x^M and the reversed sequence, M = 2n, tracking only the cofactor of
// the sequence, stopped at the first remainder of degree below n.
//
// Workspace (6n + 3 words): the first remainder, x^M, in W[0..M]; the second, the reversed
// sequence V = a[M-1] + a[M-2]*x + ... + a[0]*x^(M-1), in W[M+1..2M]; the first cofactor (zero)
// in W[2M+1..2M+n+1]; the second (1) in W[2M+n+2..2M+2n+2]. The pairs swap roles as they go.
// The terms are taken modulo p, and the small linear steps run in scaled form
// (gcd/scaled_step.hpp): remainder and cofactor carry the same non-zero factor, and making the
// last cofactor monic removes it.
#pragma once

#include <utility>

#include "field/modulus.hpp"
#include "field/residue.hpp"
#include "gcd/euclid_step.hpp"
#include "gcd/half_gcd.hpp"
#include "gcd/scaled_step.hpp"
#include "poly/addition.hpp"
#include "poly/basics.hpp"
#include "poly/divide.hpp"
#include "poly/linear_step.hpp"
#include "poly/multiply.hpp"

namespace zp {

// a: N terms (read only), taken modulo p. Trailing zero terms are dropped, then the first
// M = 2*floor(N'/2) are used. L: floor(N/2) + 1 words, also the product scratch. W:
// 6*floor(N/2) + 3 words. Returns deg L, monic L, or -1 (L not written) when fewer than two terms
// count or the used terms are all zero; L = [1] and 0 when the first n terms are zero.
// Long sequences take the half-gcd (the road says from which length, or never).
inline i64 berlekamp_massey(const i64* a, i64 N, i64* L, i64* W, const Modulus& M, EuclidRoad road = EuclidRoad::tuned) {
    const i64 ps = static_cast<i64>(M.p);
    while (N > 0 && mod(a[N - 1], ps) == 0) --N;
    const i64 n = N / 2, m2 = 2 * n;
    if (n <= 0) return -1;
    i64* A = W;
    i64* B = W + m2 + 1;
    for (i64 j = 0; j < m2; ++j) A[j] = 0;
    A[m2] = 1;
    for (i64 j = 0; j < m2; ++j) B[j] = a[m2 - 1 - j];
    if (!canonical(B, m2, M.p))
        for (i64 j = 0; j < m2; ++j) B[j] = mod(B[j], ps);
    i64 *tp = W + 2 * m2 + 1, *tc = W + 2 * m2 + n + 2;
    i64 dtp = -1, dtc = 0;
    tc[0] = 1;
    i64 dA = m2, dB = degree_scan(B, m2 - 1);
    if (dB < 0) return -1;
    if (dB < n) {
        L[0] = 1;
        return 0;
    }
    if (road != EuclidRoad::plain && m2 >= half_gcd_from(road, M, true)) {
        const i64 d = minpoly_half_gcd(A, n, B, dB, L, half_gcd_base(road, M), M);
        if (d >= 0) return d;
    }
    // Every step lowers the divisor's degree (a linear step whose divisor has no leading inverse,
    // p not prime, divides instead), so the loop ends.
    for (;;) {
        i64 h;
        const bool linear = dA - dB == 1;  // dB >= n >= 1 throughout
        LinearQuotient q{};
        if (linear && scaled_step_pays(dB + dtc + 2, M.p)) {
            const ScaledQuotient sq = scaled_quotient(A, dA, B, dB, M);
            h = scaled_step(A, B, dB, sq, M);
            dtp = scaled_cofactor_step(tp, tc, dtp, dtc, sq, M);
        } else if (linear && (q = linear_quotient(A, dA, B, dB, M)).ok) {
            h = poly_sub_linear_multiple(A, B, q.q1, q.q0, dA, dB, M);
            dtp = poly_sub_linear_multiple(tp, tc, q.q1, q.q0, dtp, dtc, M);
        } else {
            h = poly_divrem(A, B, dA, dB, M);
            const i64 dQ = poly_mul(A + dB, tc, L, dA - dB, dtc, M);
            dtp = poly_sub(tp, L, tp, dtp, dQ, static_cast<i64>(M.p));
        }
        if (h < n) break;
        std::swap(tp, tc);
        std::swap(dtp, dtc);
        std::swap(A, B);
        dA = dB;
        dB = h;
    }
    poly_copy(tp, dtp, L);
    poly_make_monic(L, dtp, M.p);
    return dtp;
}

}  // namespace zp
