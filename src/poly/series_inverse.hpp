// The inverse of a power series by Newton doubling, g = f^-1 mod x^n: g' = g - g*(f*g - 1) mod
// x^n. f*g is 1 + x^h*e below x^n for the inverse g of h coefficients, so the new coefficients
// are -(g*e) mod x^(n-h). From the transforms' length on, both products go by g's kept
// transforms at L >= n points: e is the middle of f*g (nothing of it wraps modulo x^L - 1) and
// g*e mod x^(n-h) is a short cyclic product; below, by the product chooser.
#pragma once

#include "field/modulus.hpp"
#include "field/residue.hpp"
#include "kernels/transform/transformed_operand.hpp"
#include "poly/classical_divide.hpp"
#include "poly/multiply.hpp"
#include "poly/newton_transform_min.hpp"

namespace zp {


namespace detail {

// Words of scratch for series_inverse() of n coefficients.
constexpr i64 series_inverse_words(i64 n) { return 3 * n + 2; }

// g[0..n-1] = f^-1 mod x^n, n >= 1, f[0] != 0, f[0..n-1] canonical; w: series_inverse_words(n).
// The base: rev_(n-1)(g) is the quotient of x^(2n-2) by rev_(n-1)(f mod x^n), whose leading
// coefficient is f[0].
inline void series_inverse(const i64* f, i64 n, i64* g, i64* w, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    if (n <= tuning::divide(M.cls).series_inverse) {  // one classical division
        i64* D = w;
        i64* F = w + 2 * n - 1;
        for (i64 i = 0; i < 2 * n - 2; ++i) D[i] = 0;
        D[2 * n - 2] = 1;
        for (i64 i = 0; i < n; ++i) F[i] = f[n - 1 - i];
        poly_divrem_classical(D, F, 2 * n - 2, n - 1, M);
        for (i64 i = 0; i < n; ++i) g[i] = D[2 * n - 2 - i];
        return;
    }
    const i64 h = (n + 1) / 2, l = n - h;
    series_inverse(f, h, g, w, M);
    if (h >= newton_transform_min(M)) {
        // By g's transforms at L >= n points: e is the middle of f*g (coefficients h..n-1, which
        // the wrap modulo x^L - 1 does not reach: f*g has n + h - 1 < L + h coefficients), and
        // g*e mod x^l is clean as g*e has h + l - 1 < L coefficients.
        TransformedOperand G;
        if (G.init(g, h, n, h, M)) {
            G.multiply(f, n, h, l, w, false, M);
            G.multiply(w, l, 0, l, w, false, M);
            for (i64 i = 0; i < l; ++i) g[h + i] = neg(w[i], p);
            return;
        }
    }
    i64* P = w;                // f*g: n + h - 1 words, P[h..n-1] = e
    i64* E = w + n + h - 1;    // g*e: 2l - 1 words
    poly_mul(f, g, P, n - 1, h - 1, M);
    poly_mul(g, P + h, E, l - 1, l - 1, M);
    for (i64 i = 0; i < l; ++i) g[h + i] = neg(E[i], p);
}

}  // namespace detail

}  // namespace zp
