// The inverse of a power series by Newton doubling, g = f^-1 mod x^n: g' = g - g*(f*g - 1) mod
// x^n. f*g is 1 + x^h*e below x^n for the inverse g of h coefficients, so the new coefficients
// are -(g*e) mod x^(n-h). From the transforms' length on, both products go by g's kept
// transforms at L >= n points: e is the middle of f*g (nothing of it wraps modulo x^L - 1) and
// g*e mod x^(n-h) is a short cyclic product; below, by the product chooser.
#pragma once

#include "field/fail.hpp"
#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "field/temp.hpp"
#include "kernels/sums.hpp"
#include "kernels/transform/transformed_operand.hpp"
#include "poly/classical_divide.hpp"
#include "poly/multiply.hpp"
#include "poly/newton_transform_min.hpp"
#include "poly/truncated_product.hpp"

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

// Shoup's quotient floor(s*2^64/p) of a residue s from the reciprocal record: the quotient of
// (s << shift)*2^64 by the shifted divisor, two products and no division.
inline u64 shoup_quotient_rec(u64 s, const Reciprocal& R) {
    return reduce_normalised(s << R.shift, 0, R.inverse, R.d0).q;
}

// conv() for the recurrences' short sums between 2^31 and 2^50: up to kShortConv terms one
// 128-bit scalar sum (exact, its high word below p) and one reduction, cheaper there than the
// vector kernels' setup and horizontal sums.
inline constexpr i64 kShortConv = 32;
inline i64 short_conv(const i64* x, const i64* y, i64 len, const Modulus& M) {
    if (len > kShortConv) return conv(x, y, len, M);
    u128 s = 0;  // the latest y last: the sum waits for it only one addition
    for (i64 t = len - 1; t >= 0; --t) s += static_cast<u128>(static_cast<u64>(x[t])) * static_cast<u64>(y[-t]);
    return static_cast<i64>(reduce2(static_cast<u64>(s >> 64), static_cast<u64>(s), M.R));
}

// toeplitz_recurrence() between 2^31 and 2^50: the part of a block's sums over the x before the
// block's last but one is the middle of a product (the vector blocks, for a whole block only) or
// one short sum each (short_conv), computed at the block's start; the rest short sums inside the
// block. The vector kernels' single sums cost more than these scalar ones at such lengths. Apart
// (not inlined), so that the other classes' recurrence stays as compact as it was.
template <class Step>
[[gnu::noinline]] void toeplitz_recurrence_short(const i64* c, i64* x, i64 n, const Modulus& M, Step step) {
    const i64 p = static_cast<i64>(M.p);
    const u64 c1 = static_cast<u64>(c[1]), q1 = shoup_quotient(c1, M.p);
    i64 S[kBlockWidth];
    for (i64 k0 = 1; k0 < n; k0 += kBlockWidth) {
        const i64 k1 = k0 + kBlockWidth < n ? k0 + kBlockWidth : n;
        // the sums over x[0..k0-2] (the vector blocks only for a whole block: a part block goes
        // by single sums)
        const bool whole = k1 - k0 == kBlockWidth && k0 >= 2 && vector_blocks(k1 - 1, k0 - 2, M.p);
        if (whole) window_classical(c, x, S, k1 - 1, k0 - 2, k0, k1 - k0, M);
        else
            for (i64 i = 0; i < k1 - k0; ++i) S[i] = k0 >= 2 ? short_conv(c + i + 2, x + k0 - 2, k0 - 1, M) : 0;
        for (i64 k = k0; k < k1; ++k) {
            const i64 older = add(S[k - k0], short_conv(c + 2, x + k - 2, k - k0, M), p);
            u64 last = shoup_product(static_cast<u64>(x[k - 1]), c1, q1, M.p);
            last -= last >= M.p ? M.p : 0;
            x[k] = step(k, add(older, static_cast<i64>(last), p));
        }
    }
}

// The recurrences x_k = step(k, sum_{j<k} c_(k-j)*x_j) for k = 1..n-1 (x[0] set, c[1..n-1] and
// the x canonical) in blocks of kBlockWidth: the part of a block's sums over the x before it is
// the middle of a product (coefficients k0..k1-1 of c*x[0..k0-1], the classical product's vector
// blocks), the rest short sums inside the block. Each x_k waits only for c_1*x_(k-1) (Shoup's
// product by the fixed c_1) and the step: the other terms of its sum do not depend on x_(k-1),
// so their sums run while the previous coefficient is finished (short series are bound by this
// chain, not by the n^2/2 terms).
template <class Step>
inline void toeplitz_recurrence(const i64* c, i64* x, i64 n, const Modulus& M, Step step) {
    if (n <= 1) return;
    if (M.cls == PrimeClass::k50) return toeplitz_recurrence_short(c, x, n, M, step);
    const i64 p = static_cast<i64>(M.p);
    const u64 c1 = static_cast<u64>(c[1]), q1 = shoup_quotient(c1, M.p);
    i64 S[kBlockWidth];
    for (i64 k0 = 1; k0 < n; k0 += kBlockWidth) {
        const i64 k1 = k0 + kBlockWidth < n ? k0 + kBlockWidth : n;
        // without the vector blocks (short sums) the window would cost a second reduction a
        // coefficient: then each older part is one sum
        const bool blocks = vector_blocks(k1 - 1, k0 - 1, M.p);
        if (blocks) window_classical(c, x, S, k1 - 1, k0 - 1, k0, k1 - k0, M);
        x[k0] = step(k0, blocks ? S[0] : conv(c + 1, x + k0 - 1, k0, M));
        for (i64 k = k0 + 1; k < k1; ++k) {
            const i64 older = blocks ? add(S[k - k0], conv(c + 2, x + k - 2, k - k0 - 1, M), p) : conv(c + 2, x + k - 2, k - 1, M);
            u64 last = shoup_product(static_cast<u64>(x[k - 1]), c1, q1, M.p);
            last -= last >= M.p ? M.p : 0;
            x[k] = step(k, add(older, static_cast<i64>(last), p));
        }
    }
}

// g[0..n-1] = f^-1 mod x^n (f[0] != 0) by the recurrence for h = f0*g, the inverse of f/f0:
// h_k = -sum_{0<i<=k} (f_i/f0)*h_(k-i), h_0 = 1 (no product by the constant in the chain), then
// g = h/f0. n^2/2 terms, half the classical division's.
inline void series_inverse_recurrence(const i64* f, i64 n, i64* g, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    const u64 c = static_cast<u64>(modinv(f[0], p));
    Temp<2048> room;
    i64* u = room.take<i64>(n);
    if (u == nullptr) fail(kOutOfMemory);
    const u64 q = shoup_quotient(c, M.p);  // the products by the fixed 1/f0 as Shoup's
    const auto scaled = [&](i64 x) {
        const u64 r = shoup_product(static_cast<u64>(x), c, q, M.p);
        return static_cast<i64>(r >= M.p ? r - M.p : r);
    };
    for (i64 i = 0; i < n; ++i) u[i] = scaled(f[i]);
    g[0] = 1;
    toeplitz_recurrence(u, g, n, M, [&](i64, i64 s) { return neg(s, p); });
    for (i64 i = 0; i < n; ++i) g[i] = scaled(g[i]);
}

// The inverse's recurrence (one delayed-reduction sum a coefficient) up to this many, by prime
// class: measured against the Newton steps on Zen 5 at the AVX-512 level with IFMA
// (bench_peers_series --benchmark_filter='^inv/', 32..1024 coefficients), where the sums below
// 2^50 run in IFMA lanes. A candidate for the tuning table's Divide family once bench/tune
// measures it.
inline constexpr i64 kInverseBase[kPrimeClasses] = {192, 768, 192};
inline i64 inverse_base(const Modulus& M) { return kInverseBase[static_cast<int>(M.cls)]; }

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
