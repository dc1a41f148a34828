// The linear-quotient step of a remainder sequence without the scalar inverse: with l = V[f] the
// divisor's leading coefficient, U := l^2*U - (a*x + b)*V where a = l*U[g] and
// b = l*U[g-1] - U[g]*V[f-1] (g = f + 1). That is l^2 times U - (q1*x + q0)*V, the remainder the
// exact step gives, so the degrees are the same and the sequence differs from the exact one only
// by non-zero scalars, which the final making monic removes. The cofactors of an extended
// sequence take the same combination and stay in step. Each term is three products summed and
// reduced once, against two for the exact step and one scalar inverse a step (some 300 to 600
// cycles, a chain of dependent divisions): the better trade at small degrees.
#pragma once

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "kernels/tuning.hpp"
#include "poly/degree.hpp"
#include "poly/linear_step.hpp"

namespace zp {

// The most terms (remainder and cofactors together) a scaled step may take (Euclid::scaled_step;
// the half-gcd's prefix takes no step this short, kHalfGcdSafe): the exact step's inverse
// against the third product a term, and against the vector kernels the exact step has from 8
// terms on. In a whole sequence the exact step's inverse (a chain of divisions) partly overlaps
// the previous step's tail, so the limits sit below the single-step break-even.

inline bool scaled_step_pays(i64 terms, u64 p) {
    return terms <= tuning::euclid(prime_class(p)).scaled_step;
}

// The three multipliers, held negated where they are subtracted: the new coefficient i is
// c*P[i] + a*C[i-1] + b*C[i] mod p, with c = l^2, a = -l*U[g], b = -(l*U[g-1] - U[g]*V[f-1]).
struct ScaledQuotient {
    u64 c, a, b;
};

inline ScaledQuotient scaled_quotient(const i64* U, i64 g, const i64* V, i64 f, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    const u64 l = static_cast<u64>(V[f]), ug = static_cast<u64>(U[g]);
    const u64 ls = shifted(l, M.R);
    const i64 t = sub(static_cast<i64>(mul_shifted(static_cast<u64>(U[g - 1]), ls, M.R)),
                      static_cast<i64>(mulrec(ug, static_cast<u64>(V[f - 1]), M.R)), p);
    return {mul_shifted(l, ls, M.R), static_cast<u64>(neg(static_cast<i64>(mul_shifted(ug, ls, M.R)), p)),
            static_cast<u64>(neg(t, p))};
}

namespace detail {

// Largest p with 3(p - 1)^2 < 2^64: three products of residues summed in one word.
inline constexpr u64 kWordTripleMax = 2479700525;
// Largest p with 3p < 2^64: up to it the three shifted products stay under d*2^64 (d = p << s).
inline constexpr u64 kTripleUnfoldedMax = 6148914691236517205;

// (c*x + a*y + b*z) mod p, three residue products, reduced once. The word form: the sum fits a
// word and m = floor((2^64 - 1)/p) gives the quotient or one less (see linear_term_word).
struct TripleWord {
    u64 c, a, b, m, p;
    u64 operator()(u64 x, u64 y, u64 z) const {
        const u64 u = c * x + a * y + b * z;
        const u64 r = u - static_cast<u64>((static_cast<u128>(m) * u) >> 64) * p;
        return r >= p ? r - p : r;
    }
};

// The two-word form from the shifted multipliers, for p <= kTripleUnfoldedMax: the sum is below
// 3p*d <= d*2^64 (d = p << s), so its high word is below d for the one reduction step.
struct TripleWide {
    u64 cs, as, bs, v, d, s;
    u64 operator()(u64 x, u64 y, u64 z) const {
        const u128 u = static_cast<u128>(cs) * x + static_cast<u128>(as) * y + static_cast<u128>(bs) * z;
        return remainder_normalised(static_cast<u64>(u >> 64), static_cast<u64>(u), v, d) >> s;
    }
};

// Above kTripleUnfoldedMax (2^62 < p < 2^63, so the shift is 1): the unshifted sum, below
// 3p^2 < 2^128, has a high word below 3p/2; one conditional subtraction of p (of p*2^64 from
// the sum) brings it under p, and the sum shifted by one is below d*2^64 for the reduction.
struct TripleTop {
    u64 c, a, b, v, d;
    u64 operator()(u64 x, u64 y, u64 z) const {
        const u128 u = static_cast<u128>(c) * x + static_cast<u128>(a) * y + static_cast<u128>(b) * z;
        u64 hi = static_cast<u64>(u >> 64);
        const u64 lo = static_cast<u64>(u), p = d >> 1;
        hi -= hi >= p ? p : 0;
        return remainder_normalised((hi << 1) | (lo >> 63), lo << 1, v, d) >> 1;
    }
};

// The remainder's half: U[i] for i = 0..f-1 from disjoint U and V; U[f] and U[g] vanish and are
// not written. Returns the exact degree of the result (below f).
template <class Term>
inline i64 scaled_remainder(i64* __restrict U, const i64* __restrict V, i64 f, Term term) {
    u64 y = 0;
    for (i64 i = 0; i < f; ++i) {
        const u64 z = static_cast<u64>(V[i]);
        U[i] = static_cast<i64>(term(static_cast<u64>(U[i]), y, z));
        y = z;
    }
    return degree_scan(U, f - 1);
}

// The cofactors' half: P (degree dP) := c*P + (a*x + b)*C (degree dC >= -1), all terms, the
// words of P above dP taken as zero. P needs room for max(dP, dC + 1) + 1 words and does not
// overlap C. Returns the exact degree.
template <class Term>
inline i64 scaled_cofactor(i64* __restrict P, const i64* __restrict C, i64 dP, i64 dC, Term term) {
    const i64 d = dP > dC + 1 ? dP : dC + 1, both = dP < dC ? dP : dC;
    u64 y = 0;
    i64 i = 0;
    for (; i <= both; ++i) {
        const u64 z = static_cast<u64>(C[i]);
        P[i] = static_cast<i64>(term(static_cast<u64>(P[i]), y, z));
        y = z;
    }
    for (; i <= dC; ++i) {  // P's words are zero here
        const u64 z = static_cast<u64>(C[i]);
        P[i] = static_cast<i64>(term(0, y, z));
        y = z;
    }
    for (; i <= d; ++i) {  // C's words are zero here
        P[i] = static_cast<i64>(term(i <= dP ? static_cast<u64>(P[i]) : 0, y, 0));
        y = 0;
    }
    return degree_scan(P, d);
}

// Calls body(term) with the term of the scheme for p.
template <class Body>
inline auto with_triple_term(const ScaledQuotient& q, const Modulus& M, Body body) {
    const Reciprocal& R = M.R;
    if (M.p <= kWordTripleMax) return body(TripleWord{q.c, q.a, q.b, word_reciprocal(R), M.p});
    if (M.p > kTripleUnfoldedMax) return body(TripleTop{q.c, q.a, q.b, R.inverse, R.d0});
    return body(TripleWide{shifted(q.c, R), shifted(q.a, R), shifted(q.b, R), R.inverse, R.d0, R.shift});
}

}  // namespace detail

// U (degree g = f + 1) := l^2 times its remainder by V (degree f >= 1): residues, exact degrees,
// disjoint arrays. Returns the exact degree of the new U (below f).
inline i64 scaled_step(i64* U, const i64* V, i64 f, const ScaledQuotient& q, const Modulus& M) {
    return detail::with_triple_term(q, M, [&](auto term) { return detail::scaled_remainder(U, V, f, term); });
}

// The matching cofactor update P := c*P + (a*x + b)*C; dC < 0 leaves P = c*P (degree dP).
inline i64 scaled_cofactor_step(i64* P, const i64* C, i64 dP, i64 dC, const ScaledQuotient& q, const Modulus& M) {
    if (dC < 0) dC = -1;
    return detail::with_triple_term(q, M, [&](auto term) { return detail::scaled_cofactor(P, C, dP, dC, term); });
}

}  // namespace zp
