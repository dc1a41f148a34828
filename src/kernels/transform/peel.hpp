// Where a transform product just past a transform length peels its top coefficients off: the
// plan, from the engine's lengths alone; the chooser (poly/multiply.hpp) runs it.
//
// The engine's lengths are 2^k and 3*2^k points, so a product one coefficient longer than such a
// length costs the next one: 1025 by 1025 coefficients takes 3072 points where 1024 by 1024 takes
// 2048, 1.6 times the time. With A = A0 + x^ma*A1 and B = B0 + x^mb*B1, where A0*B0 fits the
// shorter length,
//   A*B = A0*B0 + x^ma*(A1*B) + x^mb*(A0*B1),
// and the two thin products (a few coefficients by many) cost less than the longer transform
// saves. Exact products, so the same residues.
#pragma once

#include "field/modulus.hpp"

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

// The lengths of A0 and B0 (ma <= na, mb <= nb; a square: ma = mb); ma = na and mb = nb where
// peeling does not pay (short products, factors more than twice apart, more peeled terms, the
// coefficients of the thin products, than rate per 100 transform points saved per level:
// Product::peel_terms, as a transform point costs about 1.5 cycles per level and a classical term
// 0.4-0.8, so near 100 where half the saving is kept as margin) or
// the shorter length is beyond limit, the longest transform the call may use: past the longest,
// the shorter product would be one of the engine's blocked shapes at the limit, not the single
// transform the saving assumes.
struct TransformPeel {
    i64 ma, mb;
};
inline TransformPeel transform_peel(i64 na, i64 nb, bool square, i64 limit, i64 rate) {
    const i64 n = na + nb - 1;
    const i64 lo = na < nb ? na : nb, hi = na < nb ? nb : na;
    if (n < 64 || 2 * lo < hi) return {na, nb};
    const i64 L = transform_length_above(n), below = transform_length_below(n);
    if (below > limit) return {na, nb};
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
    if (ma < 1 || mb < 1 || 100 * terms > static_cast<double>(rate) * saved) return {na, nb};
    return {ma, mb};
}

}  // namespace detail

}  // namespace zp
