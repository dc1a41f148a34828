// The monic polynomial with given roots, (x - r_0)(x - r_1)...(x - r_(k-1)), by balanced divide
// and conquer: P1*P2 = x^k + x^m*(P1 - x^h) + x^h*(P2 - x^m) + (P1 - x^h)*(P2 - x^m), so each
// level multiplies the two halves without their leading terms and adds them back shifted.
#pragma once

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "poly/addition.hpp"
#include "poly/basics.hpp"
#include "poly/multiply.hpp"

namespace zp {

// r: k residues (read only). L: k + 1 words, L[k] = 1. W: k words. L overlaps neither r nor W.
inline void poly_from_roots(const i64* r, i64 k, i64* L, i64* W, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    if (k <= 0) {
        L[0] = 1;
        return;
    }
    if (k == 1) {
        L[0] = neg(r[0], p);
        L[1] = 1;
        return;
    }
    if (k == 2) {
        L[0] = static_cast<i64>(mulrec(static_cast<u64>(r[0]), static_cast<u64>(r[1]), M.R));
        L[1] = neg(add(r[0], r[1], p), p);
        L[2] = 1;
        return;
    }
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
