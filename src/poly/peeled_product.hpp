// Transform products just past a transform length, with the top coefficients peeled off.
//
// The engine's lengths are 2^k and 3*2^k points, so a product one coefficient longer than such a
// length costs the next one: 1025 by 1025 coefficients takes 3072 points where 1024 by 1024 takes
// 2048, 1.6 times the time. With A = A0 + x^ma*A1 and B = B0 + x^mb*B1, where A0*B0 fits the
// shorter length,
//   A*B = A0*B0 + x^ma*(A1*B) + x^mb*(A0*B1),
// and the two thin products (a few coefficients by many: the thin lanes of poly/short_product.hpp
// into temporary memory, or the classical loops) cost less than the longer transform saves.
// Exact products, so the same residues.
#pragma once

#include "field/modulus.hpp"
#include "field/residue.hpp"
#include "field/temp.hpp"
#include "field/vectors.hpp"
#include "kernels/transform.hpp"
#include "poly/classical_product.hpp"

namespace zp {

namespace detail {

// The largest transform length (2^k or 3*2^k) below n, n >= 2.
inline i64 transform_length_below(i64 n) {
    const int e = 63 - __builtin_clzll(static_cast<u64>(n - 1));  // 2^e <= n - 1 < 2^(e+1)
    const i64 two = i64{1} << e, three = e >= 1 ? 3 * (two >> 1) : 0;
    return three > two && three < n ? three : two;
}
// The least transform length at least n.
inline i64 transform_length_above(i64 n) {
    i64 L = 1;
    while (L < n) L <<= 1;
    return L >= 4 && 3 * (L >> 2) >= n ? 3 * (L >> 2) : L;
}

// Peeled terms (coefficients of the thin products) at most this many per transform point saved
// per level: a transform point costs about 1.5 cycles per level, a classical term 0.4-0.8 (Zen 4,
// both kernel levels), and half the saving is kept as margin.
inline constexpr double kPeelTermsPerPoint = 1.0;

// C[0..dA+dB] = A*B by the short roads (poly/short_product.hpp, compiled once in
// poly/short_product.cpp), C apart from both; false (C unspecified) where they do not take it.
bool short_product_into(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, u64 p);

// C[0..ns+nl-2] += S*L for a short S (canonical factors and C, C apart from both): by the short
// roads into temporary memory where they take the shape, else by the classical loops.
inline void thin_product_add(const i64* S, i64 ns, const i64* L, i64 nl, i64* C, const Modulus& M) {
    Temp<> room;
    if (i64* T = room.take<i64>(ns + nl - 1); T != nullptr && short_product_into(S, L, T, ns - 1, nl - 1, M.p)) {
        const i64 p = static_cast<i64>(M.p);
        for (i64 k = 0; k < ns + nl - 1; ++k) C[k] = add(C[k], T[k], p);
        return;
    }
    poly_mul_add_classical(S, L, C, ns - 1, nl - 1, ns + nl - 2, M);
}

// C[0..na+nb-2] = A*B (canonical factors, C apart from both) by the transforms, peeled where
// that pays; false (nothing written) where the transforms cannot run or decline the shape
// (kernels/transform.hpp). max: the longest transform, 0 for the engine's own. Peeling is for a
// product just past a length the transforms have: past the longest, the shorter product would be
// one of the engine's blocked shapes at the limit, not the single transform the saving assumes.
inline bool peeled_transform_product(const i64* A, i64 na, const i64* B, i64 nb, i64* C, bool square, const Modulus& M,
                                     i64 max = 0) {
    const i64 n = na + nb - 1;
    const i64 lo = na < nb ? na : nb, hi = na < nb ? nb : na;
    if (n < 64 || 2 * lo < hi || overlap(C, n, A, na) || overlap(C, n, B, nb))
        return transform_product(A, na, B, nb, C, square, M, max);
    const i64 L = transform_length_above(n), below = transform_length_below(n);
    if (below > transform_limit(max)) return transform_product(A, na, B, nb, C, square, M, max);
    const i64 x = n - below;  // coefficients too many for the shorter length
    i64 ma = na, mb = nb;
    if (square) {
        ma = mb = na - (x + 1) / 2;
    } else {
        // From the longer factor first, then from both alike.
        i64& longer = na >= nb ? ma : mb;
        i64& shorter = na >= nb ? mb : ma;
        const i64 d = hi - lo;
        if (x <= d) {
            longer -= x;
        } else {
            longer = lo - (x - d + 1) / 2;
            shorter = lo - (x - d) / 2;
        }
    }
    const double terms = static_cast<double>((na - ma) * nb + (nb - mb) * ma);
    const double saved = static_cast<double>(L - below) * (63 - __builtin_clzll(static_cast<u64>(L)));
    if (ma < 1 || mb < 1 || terms > kPeelTermsPerPoint * saved) return transform_product(A, na, B, nb, C, square, M, max);
    if (!transform_product(A, ma, B, mb, C, square, M, max)) return false;
    for (i64 k = ma + mb - 1; k < n; ++k) C[k] = 0;
    if (ma < na) thin_product_add(A + ma, na - ma, B, nb, C + ma, M);
    if (mb < nb) thin_product_add(B + mb, nb - mb, A, ma, C + mb, M);
    return true;
}

}  // namespace detail

}  // namespace zp
