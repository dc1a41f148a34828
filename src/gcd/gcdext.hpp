// Monic gcd with Bezout cofactors, s*A + t*B = g, by the remainder sequence run in the operand
// arrays. Each of s and t is tracked only when its output array is given.
//
// Cofactor bookkeeping: for the remainders r_prev (in the array that started as A) and r_cur
// (the one that started as B), s_prev*A + t_prev*B = r_prev and s_cur*A + t_cur*B = r_cur. The
// two s live in S and W[0..n-1], the two t in T and the next n words of W (W[0..n-1] when S is
// absent), n = max(dA, dB) + 1; the roles swap at every exchange. G holds the products
// quotient * cofactor during the run and the gcd at the end.
//
// The small linear steps run in scaled form (gcd/scaled_step.hpp): each remainder and its two
// cofactors carry the same non-zero factor, which the final normalisation removes, so g, s and t
// are the exact sequence's.
#pragma once

#include <utility>

#include "field/fail.hpp"
#include "field/modulus.hpp"
#include "field/residue.hpp"
#include "gcd/euclid_step.hpp"
#include "gcd/half_gcd.hpp"
#include "gcd/scaled_step.hpp"
#include "poly/addition.hpp"
#include "poly/basics.hpp"
#include "poly/divide.hpp"
#include "poly/multiply.hpp"

namespace zp {

namespace detail {

struct Cofactor {
    i64* c;
    i64 d;
};

// prev = prev - Q*cur, the product formed in G.
inline void cofactor_update(Cofactor& prev, const Cofactor& cur, const i64* Q, i64 dQ, i64* G, const Modulus& M) {
    const i64 dG = poly_mul(Q, cur.c, G, dQ, cur.d, M);
    prev.d = poly_sub(prev.c, G, prev.c, prev.d, dG, static_cast<i64>(M.p));
}

}  // namespace detail

struct GcdextResult {
    i64 dG, dS, dT;  // dS (dT) only meaningful when S (T) was given
};

// A, B: degrees dA, dB, both destroyed; coefficients outside [0, p) are reduced and the degrees
// lowered to the exact ones first, and a zero operand stops with "inputs must be non-zero".
// G, S, T: n words each; S or T may be null. W: 2n words with S and T, n with one, untouched
// with neither. All arrays distinct. A zero s (dS = -1) is not cleared from S: go by dS. Long
// operands first take the half-gcd prefix (the road says from which degree, or never).
inline GcdextResult poly_gcdext(i64* A, i64* B, i64 dA, i64 dB, i64* G, i64* S, i64* T, i64* W, const Modulus& M,
                                EuclidRoad road = EuclidRoad::tuned) {
    dA = exact_operand(A, dA, M.p);
    dB = exact_operand(B, dB, M.p);
    if (dA < 0 || dB < 0) fail(kInputsZero);
    const i64 n = (dA > dB ? dA : dB) + 1;
    detail::Cofactor sp{S, 0}, sc{W, -1}, tp{T, -1}, tc{S ? W + n : W, 0};
    if (S) S[0] = 1;
    if (T) tc.c[0] = 1;
    const bool cofactors = S != nullptr || T != nullptr;
    if (road != EuclidRoad::plain && hgcd::prefix_pays(A, dA, B, dB, M, half_gcd_from(road, M, cofactors), cofactors)) {
        if (dA < dB) {  // the plain loop's first pass only exchanges
            std::swap(sp, sc);
            std::swap(tp, tc);
            std::swap(A, B);
            std::swap(dA, dB);
        }
        euclid_prefix(A, B, dA, dB, S ? &sp : nullptr, S ? &sc : nullptr, T ? &tp : nullptr, T ? &tc : nullptr,
                      half_gcd_from(road, M, cofactors), half_gcd_base(road, M), M);
    }
    for (;;) {
        i64 h;
        const bool linear = dB > 0 && dA - dB == 1;
        LinearQuotient q{};
        if (linear && scaled_step_pays(dB + (S ? sc.d + 2 : 0) + (T ? tc.d + 2 : 0), M.p)) {
            const ScaledQuotient sq = scaled_quotient(A, dA, B, dB, M);
            h = scaled_step(A, B, dB, sq, M);
            if (S) sp.d = scaled_cofactor_step(sp.c, sc.c, sp.d, sc.d, sq, M);
            if (T) tp.d = scaled_cofactor_step(tp.c, tc.c, tp.d, tc.d, sq, M);
        } else if (linear && (q = linear_quotient(A, dA, B, dB, M)).ok) {
            h = sub_linear_reported(A, B, q, dA, dB, M);
            if (S) sp.d = sub_linear_reported(sp.c, sc.c, q, sp.d, sc.d, M);
            if (T) tp.d = sub_linear_reported(tp.c, tc.c, q, tp.d, tc.d, M);
        } else {  // also a linear step whose divisor has no leading inverse: the division ends it
            h = poly_divrem(A, B, dA, dB, M);
            if (dA >= dB) {  // else the quotient is zero and the cofactors stay
                const i64* Q = A + dB;
                if (S) detail::cofactor_update(sp, sc, Q, dA - dB, G, M);
                if (T) detail::cofactor_update(tp, tc, Q, dA - dB, G, M);
            }
        }
        if (h < 0) break;
        std::swap(sp, sc);
        std::swap(tp, tc);
        std::swap(A, B);
        dA = dB;
        dB = h;
    }
    poly_copy(B, dB, G);
    if (S && sc.c != S) poly_copy(sc.c, sc.d, S);
    if (T && tc.c != T) poly_copy(tc.c, tc.d, T);
    if (G[dB] != 1) {
        const i64 c = modinv(G[dB], static_cast<i64>(M.p));
        poly_scale(c, G, dB, M);
        if (S) poly_scale(c, S, sc.d, M);
        if (T) poly_scale(c, T, tc.d, M);
    }
    return {dB, S ? sc.d : -1, T ? tc.d : -1};
}

}  // namespace zp
