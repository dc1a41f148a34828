// Lagrange interpolation over a fixed point set x_0 = 0, x_1, ..., x_n (pairwise distinct, p > n).
//
// The setup builds the basis polynomials L_j = prod_{k != j} (x - x_k)/(x_j - x_k) and stores
// their coefficients as a matrix; the evaluation turns values y_0..y_n into the coefficients of
// the interpolant, one dot product per coefficient.
//
// Layouts of M:
//   odd n   full: row i holds L_0[i], L_1[i], ..., L_n[i] (row 0 is 1, 0, ..., 0 and unused).
//   even n  folded, for the paired points x_{2m} = p - x_{2m-1}, where L_{2m}(x) = L_{2m-1}(-x)
//           and L_0 is even: entry 0 is L_0[0]; then b = n/2 rows of b+1 entries for x^2, x^4,
//           ..., x^{2b} (L_0, L_1, L_3, ..., L_{2b-1}), then b rows for x^1, x^3, ..., x^{2b-1}
//           (same columns). The coefficients then come from sums and differences of paired
//           values, half the products of the full matrix.
#pragma once

#include "bivar/dot_product.hpp"
#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "poly/basics.hpp"
#include "poly/divide.hpp"
#include "poly/multiply.hpp"

namespace zp {

inline i64 folded_size(i64 n) { return n * (n / 2 + 1) + 1; }  // 2b(b+1) + 1

// Scratch: 2n+6 words for odd n, max(2n+6, (n+1)(n+2)/2 + 1) for even n. n < 0 does nothing.
inline void lag_setup(i64* M, const i64* X, int n, i64* W, const Modulus& Md) {
    if (n < 0) return;
    const i64 N = n, stride = N + 1;
    const u64 p = Md.p;
    const i64 ps = static_cast<i64>(p);
    for (i64 i = 0; i < 2 * N + 6; ++i) W[i] = 0;
    // W: P(x), from x (x_0 = 0) up to x(x - x_1)...(x - x_n); t = x - x_i at W[n+2].
    i64* t = W + N + 2;
    W[1] = 1;
    t[1] = 1;
    for (i64 i = 1; i <= N; ++i) {
        t[0] = neg(X[i], ps);
        poly_mul(W, t, W, i, 1, Md);
    }
    // Row j: L_j = P / ((x - x_j) * prod_{k != j} (x_j - x_k)), the quotient of an exact
    // division in W' = W + n + 4, scaled. The folded layout needs only L_0 and L_1, L_3, ...
    i64* Q = W + N + 4;
    auto basis = [&](i64 j) -> i64* {
        poly_copy(W, N + 1, Q);
        t[0] = neg(X[j], ps);
        poly_divrem(Q, t, N + 1, 1, Md);
        u64 d = 1 % p;
        for (i64 k = 0; k <= N; ++k)
            if (k != j) d = mulrec(d, static_cast<u64>(sub(X[j], X[k], ps)), Md.R);
        const u64 inv = shifted(static_cast<u64>(modinv(static_cast<i64>(d), ps)), Md.R);
        i64* L = Q + 1;
        for (i64 i = 0; i <= N; ++i)
            if (L[i] != 0) L[i] = static_cast<i64>(mul_shifted(static_cast<u64>(L[i]), inv, Md.R));
        return L;
    };
    if (N % 2 == 1) {  // full layout: column j holds L_j
        for (i64 j = 0; j <= N; ++j) {
            const i64* L = basis(j);
            for (i64 i = 0; i <= N; ++i) M[i * stride + j] = L[i];
        }
        return;
    }
    // Folded: column 0 for x_0, column c >= 1 for the pair (x_{2c-1}, x_{2c}).
    const i64 b = N / 2;
    i64* even = M + 1;
    i64* odd = M + 1 + b * (b + 1);
    for (i64 c = 0; c <= b; ++c) {
        const i64* L = basis(c == 0 ? 0 : 2 * c - 1);
        if (c == 0) M[0] = L[0];
        for (i64 r = 0; r < b; ++r) {
            even[r * (b + 1) + c] = L[2 * r + 2];
            odd[r * (b + 1) + c] = L[2 * r + 1];
        }
    }
}

// out[r*step] = row r of M (rows of `stride` words, count of them) times T (n terms), mod p: below
// 2^31 four rows at a time on the vector lanes (each T block loaded once for the four), else one
// interp_dot a row. The same residues either way.
inline void interp_rows(const i64* M, i64 stride, i64 count, const i64* T, i64 n, i64* out, i64 step, const Modulus& Md) {
    i64 r = 0;
    if (word_scheme(Md)) {
        const i64 P = WordAcc::scale(Md.p);
        for (; r + 4 <= count; r += 4) {
            const i64* x[4] = {M + r * stride, M + (r + 1) * stride, M + (r + 2) * stride, M + (r + 3) * stride};
            WordAcc w[4];
            if (!word_sums4(x, T, n, P, w)) break;
            for (int j = 0; j < 4; ++j) out[(r + j) * step] = static_cast<i64>(w[j].reduce_negated(P, Md.R));
        }
    }
    for (; r < count; ++r) out[r * step] = static_cast<i64>(interp_dot(M + r * stride, T, n, Md));
}

// coef = the interpolant of Y. Even n needs n/2 + 1 words of scratch T and counts the call.
inline void lag_eval(const i64* M, const i64* Y, i64* coef, int n, i64* T, u64* counter, const Modulus& Md) {
    if (n < 0) return;
    const i64 N = n;
    const i64 ps = static_cast<i64>(Md.p);
    if (N % 2 == 1) {
        coef[0] = Y[0];
        interp_rows(M + (N + 1), N + 1, N, Y, N + 1, coef + 1, 1, Md);
        return;
    }
    const i64 b = N / 2;
    T[0] = Y[0];
    coef[0] = static_cast<i64>(mulrec(static_cast<u64>(M[0]), static_cast<u64>(Y[0]), Md.R));
    ++*counter;
    for (i64 m = 1; m <= b; ++m) T[m] = add(Y[2 * m - 1], Y[2 * m], ps);
    interp_rows(M + 1, b + 1, b, T, b + 1, coef + 2, 2, Md);
    for (i64 m = 1; m <= b; ++m) T[m] = sub(Y[2 * m - 1], Y[2 * m], ps);
    const i64* odd = M + 1 + b * (b + 1);
    interp_rows(odd, b + 1, b, T, b + 1, coef + 1, 2, Md);
}

}  // namespace zp
