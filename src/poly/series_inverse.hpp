// The inverse of a power series by Newton doubling, g = f^-1 mod x^n: g' = g - g*(f*g - 1) mod
// x^n. f*g is 1 + x^h*e below x^n for the inverse g of h coefficients, so the new coefficients
// are -(g*e) mod x^(n-h). From the transforms' length on, both products go by g's kept
// transforms at L >= n points: e is the middle of f*g (nothing of it wraps modulo x^L - 1) and
// g*e mod x^(n-h) is a short cyclic product; below, by the product chooser.
#pragma once

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "kernels/sums.hpp"
#include "kernels/transform/transformed_operand.hpp"
#include "poly/classical_divide.hpp"
#include "poly/multiply.hpp"
#include "poly/newton_transform_min.hpp"

namespace zp {


namespace detail {

// sum_{t<len} x[t]*y[-t] reduced (y walks down from the pointer given), 0 for len <= 0: the
// delayed-reduction sums of the classical products.
inline i64 conv(const i64* x, const i64* y, i64 len, const Modulus& M) {
    if (len <= 0) return 0;
    if (word_scheme(M.p)) {
        const i64 P = WordAcc::scale(M.p);
        return static_cast<i64>(word_sum<-1>(0, x, y, len, P).reduce_negated(P, M.R));
    }
    if (unfolded_scheme(M.p)) return static_cast<i64>(unfolded_sum_residue<-1>(x, y, len, M.p).reduce(M.p, M.R));
    return static_cast<i64>(folded_sum<-1>(x, y, len, M.p).reduce(M.p, M.R));
}

// g[0..n-1] = f^-1 mod x^n (f[0] != 0) by g_k = -g_0*sum_{0<i<=k} f_i*g_(k-i): n^2/2 terms in one
// delayed-reduction sum a coefficient, half the classical division's.
inline void series_inverse_recurrence(const i64* f, i64 n, i64* g, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    const i64 c = modinv(f[0], p);
    g[0] = c;
    for (i64 k = 1; k < n; ++k)
        g[k] = neg(static_cast<i64>(mulrec(static_cast<u64>(c), static_cast<u64>(conv(f + 1, g + k - 1, k, M)), M.R)), p);
}

// Words of scratch for series_inverse() of n coefficients.
constexpr i64 series_inverse_words(i64 n) { return 3 * n + 2; }

// g[0..n-1] = f^-1 mod x^n, n >= 1, f[0] != 0, f[0..n-1] canonical; w: series_inverse_words(n).
// The base: rev_(n-1)(g) is the quotient of x^(2n-2) by rev_(n-1)(f mod x^n), whose leading
// coefficient is f[0]; with recurrence > 0, up to that many coefficients the recurrence instead.
inline void series_inverse(const i64* f, i64 n, i64* g, i64* w, const Modulus& M, i64 recurrence = 0) {
    const i64 p = static_cast<i64>(M.p);
    if (n <= recurrence) return series_inverse_recurrence(f, n, g, M);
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
    series_inverse(f, h, g, w, M, recurrence);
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
