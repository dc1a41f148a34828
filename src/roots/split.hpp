// Equal-degree splitting of a product of distinct linear factors: for a random r, the gcd of f
// with (x + r)^((p-1)/2) + 1 collects the roots a for which a + r is a non-residue, and the two
// parts are split again. The draws come from the library's generator.
#pragma once

#include "field/modulus.hpp"
#include "field/random.hpp"
#include "field/residue.hpp"
#include "gcd/gcd.hpp"
#include "gcd/powmod.hpp"
#include "poly/basics.hpp"
#include "poly/divide.hpp"

namespace zp {

// F: monic, degree d >= 1, a product of d distinct factors x - a with a != 0; overwritten (it
// stores the factors found). roots: d entries; the cofactor's roots come before the gcd's, so
// the order is fixed by f, p and the generator state. W: 3*d - 1 words (unused for d = 1).
// p odd when d >= 2.
inline void poly_split(i64* F, i64 d, i64* roots, i64* W, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    if (d == 1) {
        roots[0] = p - F[0];
        return;
    }
    i64 g;
    for (;;) {
        i64 T[2] = {rand_below(p), 1};
        const i64 k = poly_powmod(T, (p - 1) / 2, F, 1, d, W, W + d, M);
        if (k == 0) continue;  // a constant power: no split
        W[0] = add(W[0], 1, p);
        poly_copy(F, d, W + d);
        g = poly_gcd(W, W + d, k, d, M);
        if (g > 0) break;
    }
    poly_divrem(F, W, d, g, M);  // F[g..d] = f / G, monic
    poly_copy(W, g - 1, F);
    poly_split(F + g, d - g, roots, W, M);
    F[g] = 1;
    poly_split(F, g, roots + (d - g), W, M);
}

}  // namespace zp
