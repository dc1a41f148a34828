// Multi-term extended Euclid for r factors F_0..F_(r-1) of common degree d, each in d + 1 words
// of the factor table F (factor i at F + i*(d+1)).
//
// Product table Q: blocks j = 0..r-2 one after another, block j = F_(j+1)*...*F_(r-1) of degree
// e_j = (r-1-j)*d in e_j + 1 words; d*r*(r-1)/2 + r - 1 words in all.
//
// multi_eea_products fills Q and checks gcd(F_i, block i) = 1 for every i; gcdex_cofactors then
// gives s_i with s_i*block_i + t_i*F_i = gcd (s_i = block_i^-1 mod F_i for coprime factors).
// Both clear their workspace at entry; e = (r-1)*d below.
#pragma once

#include <algorithm>

#include "field/modulus.hpp"
#include "gcd/gcdext.hpp"
#include "poly/basics.hpp"
#include "poly/multiply.hpp"

namespace zp {

namespace detail {
// Workspace sizes are quadratic in the counts: cleared with a 64-bit count.
inline void clear_words(i64* W, i64 n) {
    if (n > 0) std::fill_n(W, n, i64{0});
}
}  // namespace detail

// W: 4*r*d + d + 5 words, laid out as the running product (later the copy of block i) in
// W[0..e], the gcd in W[e+1..2e+1], the copy of F_i in W[2e+2..2e+d+2]. The whole table is
// written before any check. Returns 0 when every F_i (i <= r-2) is coprime to block i, else -1.
inline int multi_eea_products(const i64* F, i64 d, i64 r, i64* Q, i64* W, const Modulus& M) {
    detail::clear_words(W, 4 * r * d + d + 5);
    const i64 e = (r - 1) * d;
    i64 o = 0;  // offset of the last block: the sizes of blocks 0..r-3
    for (i64 m = 2; m <= r - 1; ++m) o += m * d + 1;
    W[0] = 1;
    if (r <= 0) return 0;
    // Blocks from the last (F_(r-1)) to the first, one product each; the running product is
    // multiplied in place (the product is formed from the top down).
    i64 dP = 0;
    for (i64 k = 1; k <= r - 1; ++k) {
        dP = poly_mul(W, F + (r - k) * (d + 1), W, dP, d, M);
        poly_copy(W, k * d, Q + o);
        o -= (k + 1) * d + 1;
    }
    i64* block = W;
    i64* gcd = W + e + 1;
    i64* factor = W + 2 * e + 2;
    i64 offset = 0;
    for (i64 i = 0; i + 1 < r; ++i) {
        const i64 ei = (r - 1 - i) * d;
        poly_copy(F + i * (d + 1), d, factor);
        poly_copy(Q + offset, ei, block);
        offset += ei + 1;
        if (poly_gcdext(factor, block, d, ei, gcd, nullptr, nullptr, nullptr, M).dG > 0) return -1;
    }
    return 0;
}

// S: slot i at S + i*(ds+1), ds >= d (the slot holds intermediate cofactors up to degree d);
// dS[i] = deg s_i. W: 4*r*(d+1) words: the copy of F_i in W[0..d], the copy of block i in the
// next e + 1 words, the gcd and product scratch in the next e + d + 1, the cofactor workspace in
// the next e + 1. The gcds are not examined. A factor or block with no nonzero coefficient stops
// with "inputs must be non-zero".
inline void gcdex_cofactors(const i64* F, i64 r, i64 d, const i64* Q, i64 ds, i64* S, int* dS, i64* W, const Modulus& M) {
    detail::clear_words(W, 4 * r * (d + 1));
    if (r <= 1) return;
    const i64 e = (r - 1) * d;
    i64* factor = W;
    i64* block = W + d + 1;
    i64* gcd = block + e + 1;
    i64* work = gcd + e + d + 1;
    i64 offset = 0;
    for (i64 i = 0; i + 1 < r; ++i) {
        const i64 ei = (r - 1 - i) * d;
        poly_copy(F + i * (d + 1), d, factor);
        const i64 dF = degree_scan(factor, d);
        poly_copy(Q + offset, ei, block);
        const i64 dQ = degree_scan(block, ei);
        offset += ei + 1;
        dS[i] = static_cast<int>(poly_gcdext(block, factor, dQ, dF, gcd, S + i * (ds + 1), nullptr, work, M).dS);
    }
}

}  // namespace zp
