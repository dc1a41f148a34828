// Evaluation at many points and interpolation through them, by the subproduct tree
// (multipoint/subproduct_tree.hpp), and the tree record the exported tree forms keep in the
// caller's array so that one tree serves many calls over the same points:
//
//   R[0] = k, R[1] = 1 when the interpolation weights 1/M'(x_i) are held (else 0),
//   R[2..k+1] the points, then the tree's levels (tree_words(k)), then the k weights.
#pragma once

#include "field/fail.hpp"
#include "field/modulus.hpp"
#include "field/residue.hpp"
#include "field/temp.hpp"
#include "multipoint/subproduct_tree.hpp"
#include "poly/basics.hpp"
#include "poly/degree.hpp"

namespace zp {

namespace multipoint {

inline i64 record_words(i64 k) { return 2 + k + tree_words(k) + k; }

// The operand A[0..n-1] as canonical residues: A itself when it is, else a reduced copy from tm
// (nullptr when that could not be had).
template <class TempT>
inline const i64* canonical_operand(const i64* A, i64 n, TempT& tm, u64 p) {
    if (n <= 0 || canonical(A, n, p)) return A;
    i64* c = tm.template take<i64>(n);
    if (c == nullptr) fail(kOutOfMemory);
    const i64 ps = static_cast<i64>(p);
    for (i64 i = 0; i < n; ++i) c[i] = mod(A[i], ps);
    return c;
}

// Below these sizes Horner's rule at every point costs less than the tree: few points, a short F,
// or few products in all for the classes whose Horner products are short (word-sized products
// below 2^31, a floating quotient below 2^50).
inline i64 horner_products_max(const Modulus& M) { return word_scheme(M) ? 40000 : unfolded_scheme(M) ? 6000 : 0; }
inline bool horner_pays(i64 dF, i64 k, const Modulus& M) {
    return k <= 8 || dF < 32 || (dF + 1) * k <= horner_products_max(M);
}

// Y[i] = F(X[i]) by Horner's rule.
inline void evaluate_horner(const i64* F, i64 dF, const i64* X, i64 k, i64* Y, const Modulus& M) {
    horner_points(F, dF, X, k, Y, M);
}

// D[i] = 1/M'(x_i), M the root of the tree; a zero M'(x_i) (two equal points) stops.
inline void tree_weights(const i64* X, const i64* T, i64 k, i64* D, const Modulus& M) {
    const i64 L = tree_levels(k);
    Temp<> tm;
    i64* dM = tm.take<i64>(k + 1);
    if (dM == nullptr) fail(kOutOfMemory);
    poly_copy(T + L * k, k - 1, dM);
    dM[k] = 1;
    const i64 d = poly_derivative(dM, k, dM, M);
    if (d < 0) {
        if (k > 1) fail(kRepeatedAbscissa);  // M' = 0: k >= p points, so two are equal
        D[0] = 1;
        return;
    }
    // (the tree is built already here, and M' needs no division at its root: Horner for fewer)
    if (k <= 8 || d < 32 || (d + 1) * k <= horner_products_max(M) / 4)
        evaluate_horner(dM, d, X, k, D, M);
    else if (!evaluate_tree(dM, d, X, T, k, D, M))
        fail(kOutOfMemory);
    // All inverses through one: prefix products, one inverse, then back down.
    i64* pre = dM;  // k words, M' no longer needed
    u64 run = 1;
    for (i64 i = 0; i < k; ++i) {
        if (D[i] == 0) fail(kRepeatedAbscissa);
        pre[i] = static_cast<i64>(run);
        run = mulrec(run, static_cast<u64>(D[i]), M.R);
    }
    u64 inv = static_cast<u64>(modinv(static_cast<i64>(run), static_cast<i64>(M.p)));
    for (i64 i = k - 1; i >= 0; --i) {
        const u64 di = static_cast<u64>(D[i]);
        D[i] = static_cast<i64>(mulrec(inv, static_cast<u64>(pre[i]), M.R));
        inv = mulrec(inv, di, M.R);
    }
}

// The record R (record_words(k) words) for the canonical points X; with weights, the weights too
// (stopping for two equal points).
inline void build_record(const i64* X, i64 k, i64* R, bool weights, const Modulus& M) {
    R[0] = k;
    R[1] = weights ? 1 : 0;
    poly_copy(X, k - 1, R + 2);
    i64* T = R + 2 + k;
    build_tree(R + 2, k, T, M);
    if (weights && k > 0) tree_weights(R + 2, T, k, T + tree_words(k), M);
}

// Y[i] = F(x_i) for the points of record R; F canonical of exact degree dF.
inline void evaluate_record(const i64* F, i64 dF, const i64* R, i64* Y, const Modulus& M) {
    const i64 k = R[0];
    const i64* X = R + 2;
    if (dF < 0) {
        for (i64 i = 0; i < k; ++i) Y[i] = 0;
        return;
    }
    if (horner_pays(dF, k, M) || !evaluate_tree(F, dF, X, R + 2 + k, k, Y, M)) evaluate_horner(F, dF, X, k, Y, M);
}

// The interpolant through (x_i, Y[i]) into F[0..k-1] from record R, Y canonical; its degree.
inline i64 interpolate_record(const i64* R, const i64* Y, i64* F, const Modulus& M) {
    const i64 k = R[0];
    if (k <= 0) return -1;
    const i64* X = R + 2;
    const i64* T = R + 2 + k;
    Temp<> tm;
    i64* c = tm.take<i64>(2 * k);
    if (c == nullptr) fail(kOutOfMemory);
    const i64* D = T + tree_words(k);
    if (R[1] == 0) {
        i64* w = c + k;
        tree_weights(X, T, k, w, M);
        D = w;
    }
    for (i64 i = 0; i < k; ++i) c[i] = static_cast<i64>(mulrec(static_cast<u64>(Y[i]), static_cast<u64>(D[i]), M.R));
    const i64 d = combine_tree(c, T, k, F, M);
    if (d == -2) fail(kOutOfMemory);
    return d;
}

}  // namespace multipoint

}  // namespace zp
