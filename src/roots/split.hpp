// Equal-degree splitting of a product of distinct linear factors: for a random r, the gcd of f
// with (x + r)^((p-1)/2) + 1 collects the roots a for which a + r is a non-residue, and the two
// parts are split again. The draws come from the library's generator.
#pragma once

#include "field/fail.hpp"
#include "field/modulus.hpp"
#include "field/random.hpp"
#include "field/residue.hpp"
#include "gcd/gcd.hpp"
#include "gcd/powmod.hpp"
#include "poly/basics.hpp"
#include "poly/divide.hpp"
#include "roots/split_quadratic.hpp"

namespace zp {

// The draws one split may take. For a product of distinct x - a (a != 0, p odd) a draw fails to
// split with probability about 1/2 at worst (two roots), so 2^-100 for all of them; a product that
// does not split (x^2 + 1, say) or a generator left at its load state (every draw 0) would draw
// for ever, and stops with one line instead.
inline constexpr int kSplitDraws = 100;

// F: monic, degree d >= 1, a product of d distinct factors x - a with a != 0; overwritten (it
// stores the factors found). roots: d entries; the cofactor's roots come before the gcd's, so
// the order is fixed by f, p and the generator state. W: 3*d - 1 words (unused for d = 1).
// p odd when d >= 2. Stops with one line when kSplitDraws draws in a row do not split.
inline void poly_split(i64* F, i64 d, i64* roots, i64* W, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    if (d == 1) {
        roots[0] = neg(F[0], p);  // 0 for the factor x, which the product meant may hold
        return;
    }
    if (d == 2 && split_quadratic(F, roots, M, kSplitDraws)) return;
    i64 g = 0;
    for (int draw = 0; g <= 0; ++draw) {
        if (draw == kSplitDraws) fail(kNoSplit);
        i64 T[2] = {rand_below(p), 1};
        const i64 k = poly_powmod(T, (p - 1) / 2, F, 1, d, W, W + d, M);
        if (k == 0) continue;  // a constant power: no split
        W[0] = add(W[0], 1, p);
        poly_copy(F, d, W + d);
        g = poly_gcd(W, W + d, k, d, M);
    }
    poly_divrem(F, W, d, g, M);  // F[g..d] = f / G, monic
    poly_copy(W, g - 1, F);
    poly_split(F + g, d - g, roots, W, M);
    F[g] = 1;
    poly_split(F, g, roots + (d - g), W, M);
}

}  // namespace zp
