// Making a polynomial over K = Z_p[z]/(Mp) monic (Mp of degree n).
//
// Layout: an extension element is a block of n words, a polynomial in z of degree below n with
// an int degree (-1 for zero); words above the degree are stale and never read. An extension
// polynomial of degree k in x is k+1 blocks with stride n plus an int degree array D[0..k].
#pragma once

#include "field/fail.hpp"
#include "field/modulus.hpp"
#include "field/residue.hpp"
#include "gcd/euclid_step.hpp"
#include "gcd/gcdext.hpp"
#include "poly/basics.hpp"
#include "poly/divide.hpp"
#include "poly/multiply.hpp"

namespace zp {

// The entry checks of the exported routines over K: p checked by the caller; n >= 1 and Mp of
// exact degree n modulo p ("M must have degree n >= 1"); every block degree of P[0..k] in
// [-1, n) ("block degree out of range"), the block's words taken modulo p and its degree lowered
// to the exact one. Elements of the contract pass unchanged. Nothing outside blocks 0..k is read.
inline void ext_check_modulus(const i64* Mp, i64 n, u64 p) {
    if (n < 1 || mod(Mp[n], static_cast<i64>(p)) == 0) fail(kBadExtension);
}
inline void ext_exact_blocks(i64* P, i64 k, int* D, i64 n, u64 p) {
    for (i64 i = 0; i <= k; ++i) {
        if (D[i] < -1 || D[i] >= n) fail(kBadBlockDegree);
        D[i] = static_cast<int>(exact_operand(P + i * n, D[i], p));
    }
}

// Multiplies blocks 0..k-1 of P by the inverse c^-1 mod Mp of the leading block c and sets the
// leading block to 1; returns 0. When c is not invertible, returns e = deg gcd(c, Mp) > 0 with the
// monic gcd in G (n+1 words) and P, D untouched. S (n+1 words) receives c^-1; T1 (2n+1 words)
// holds the operands of the extended gcd; T2 (max(n+1, 2n-1) words) is its workspace and then
// holds each product. A zero leading block stops with "inputs must be non-zero".
inline int ext_monic(i64* P, i64 k, int* D, const i64* Mp, i64 n, i64* G, i64* S, i64* T1, i64* T2, const Modulus& M) {
    i64* lead = P + k * n;
    poly_copy(lead, D[k], T1);
    poly_copy(Mp, n, T1 + n);
    const GcdextResult g = poly_gcdext(T1, T1 + n, D[k], n, G, S, nullptr, T2, M);
    if (g.dG > 0) return static_cast<int>(g.dG);
    for (i64 i = 0; i < k; ++i) {
        i64* block = P + i * n;
        i64 d = poly_mul(block, S, T2, D[i], g.dS, M);
        d = poly_divrem(T2, Mp, d, n, M);
        poly_copy(T2, d, block);
        D[i] = static_cast<int>(d);
    }
    lead[0] = 1;
    D[k] = 0;
    return 0;
}

}  // namespace zp
