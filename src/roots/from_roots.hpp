// The monic polynomial with given roots, (x - r_0)(x - r_1)...(x - r_(k-1)), by balanced divide
// and conquer: P1*P2 = x^k + x^m*(P1 - x^h) + x^h*(P2 - x^m) + (P1 - x^h)*(P2 - x^m), so each
// level multiplies the two halves without their leading terms and adds them back shifted.
// The products go through the product chooser (the transform engine on long halves, with its
// own temporary memory and the Karatsuba recursion when none can be had), so the tree costs
// O(M(k) log k) in the caller's k words of W and nothing else; the two factors of length k/2
// give a product of k - 1 coefficients, which fits a transform of k points at powers of two.
#pragma once

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "poly/addition.hpp"
#include "poly/basics.hpp"
#include "poly/linear_factor.hpp"
#include "poly/multiply.hpp"

namespace zp {

// Up to Taylor::from_roots_leaf roots the factors are multiplied in one at a time (k(k-1)/2
// products, no recursion).

// L[0..k] = (x - r_0)...(x - r_(k-1)), k >= 1, one factor at a time.
inline void poly_from_roots_leaf(const i64* r, i64 k, i64* L, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    L[0] = neg(r[0], p);
    L[1] = 1;
    for (i64 j = 1; j < k; ++j) poly_mul_linear(L, j, static_cast<u64>(neg(r[j], p)), M);  // L (degree j) times x - r_j
}

// r: k residues (read only). L: k + 1 words, L[k] = 1. W: k words. L overlaps neither r nor W.
inline void poly_from_roots(const i64* r, i64 k, i64* L, i64* W, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    if (k <= 0) {
        L[0] = 1;
        return;
    }
    if (k <= tuning::taylor(M.cls).from_roots_leaf) return poly_from_roots_leaf(r, k, L, M);
    const i64 h = k / 2, m = k - h;
    poly_from_roots(r, h, L, W, M);          // P1 in L[0..h]
    poly_from_roots(r + h, m, L + h, W, M);  // P2 in L[h..k], over P1's leading 1
    poly_copy(L, k - 1, W);                  // W[0..h-1] = P1 - x^h, W[h..k-1] = P2 - x^m
    poly_mul(W, W + h, L, h - 1, m - 1, M);
    L[k - 1] = 0;
    L[k] = 1;
    poly_add(L + m, W, L + m, h - 1, h - 1, p);
    poly_add(L + h, W + h, L + h, m - 1, m - 1, p);
}

}  // namespace zp
