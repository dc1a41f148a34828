// The classical square of a dense polynomial: each cross product A[i]*A[j], i < j, formed once
// and the sum doubled, about half the products of A*A. poly/square.hpp chooses between this and
// the Karatsuba square.
#pragma once

#include "field/accumulators.hpp"
#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "simd/avx2/blocks.hpp"
#include "simd/avx512/blocks.hpp"
#include "poly/degree.hpp"
#include "kernels/sums.hpp"

namespace zp {

namespace detail {
// Vector blocks of cross sums (simd/avx2/blocks.hpp with the cross terms only), 16
// coefficients per block, for a factor of at least 16 coefficients (word scheme), 32 (below
// 2^50) or 96 (above); measured on Zen 3 against the single sums: per cross term at 1024
// coefficients 0.53 against 0.99 cycles (p < 2^31), 1.26 against 1.81 (p < 2^50), 1.76 against
// 2.30 (p < 2^63).
inline constexpr i64 kSquareBlockWidth = 16;

inline bool vector_square_blocks(i64 d, u64 p) {
#if ZP_X86_VECTOR
    return d + 1 >= (word_scheme(p) ? 16 : unfolded_scheme(p) ? 32 : 96) && cpu::avx2();
#else
    (void)d, (void)p;
    return false;
#endif
}

// The cross sums (each pair i < j once) of coefficients k0..k0+15 of A^2, reduced, into out.
inline void square_block(const i64* A, i64 d, i64 k0, u64* out, const Modulus& M) {
#if ZP_X86_VECTOR
    if (cpu::avx512()) return avx512::product_block16<true>(avx512::block_kind(M, cpu::ifma()), A, A, d, d, k0, out, M);
    if (word_scheme(M) && d + 1 >= 256) {
        avx2::word_product_block<4, true>(A, A, d, d, k0, out, M);
        return;
    }
    for (int half = 0; half < 2; ++half, k0 += 8, out += 8) {
        if (word_scheme(M)) {
            avx2::word_product_block<2, true>(A, A, d, d, k0, out, M);
        } else if (unfolded_scheme(M)) {
            avx2::fma_product_block<2, true>(A, A, d, d, k0, out, M);
        } else {
            avx2::limb_product_block<2, true>(A, A, d, d, k0, out, M);
        }
    }
#else
    (void)A, (void)d, (void)k0, (void)out, (void)M;
#endif
}
}  // namespace detail

// B[0..2d] = A^2 by folded two-word accumulation for every p < 2^63. For coefficient k the cross
// terms pair i = lo.. upward with j = hi.. downward (lo + hi = k); the sum is folded (H < p)
// before it is doubled, so the doubled value stays below 2^128, folded again, and the square
// A[k/2]^2 added for even k. Top-down, reading indices <= k only: B may be A. Returns the degree
// scan from 2d, or d (nothing written) for d < 0. Where the vector kernels run, the top
// coefficients come in blocks of cross sums (reduced, doubled and completed by the square
// modulo p: the same residues) and the rest as single vector sums.
inline i64 poly_sqr_classical(const i64* A, i64* B, i64 d, const Modulus& M) {
    if (d < 0) return d;
    const u64 p = M.p;
    const i64 ps = static_cast<i64>(p);
    i64 k = 2 * d + 1;  // coefficients k.. are done
    if (detail::vector_square_blocks(d, p)) {
        constexpr i64 W = detail::kSquareBlockWidth;
        u64 out[W];
        for (; k >= W; k -= W) {
            const i64 k0 = k - W;
            detail::square_block(A, d, k0, out, M);
            for (i64 j = 0; j < W; ++j) {  // all of A read before B is written
                i64 s = add(static_cast<i64>(out[j]), static_cast<i64>(out[j]), ps);
                if ((k0 + j) % 2 == 0) {
                    const u64 h = static_cast<u64>(A[(k0 + j) / 2]);
                    s = add(s, static_cast<i64>(mulrec(h, h, M.R)), ps);
                }
                out[j] = static_cast<u64>(s);
            }
            for (i64 j = 0; j < W; ++j) B[k0 + j] = static_cast<i64>(out[j]);
        }
    }
    for (--k; k >= 0; --k) {
        const i64 lo = k > d ? k - d : 0, hi = k < d ? k : d;
        FoldedAcc acc = folded_sum<-1>(A + lo, A + hi, (hi - lo + 1) / 2, p);
        acc.fold(p);
        acc.twice(p);
        if (k % 2 == 0) acc.add(static_cast<u64>(A[k / 2]), static_cast<u64>(A[k / 2]));
        B[k] = static_cast<i64>(acc.reduce(p, M.R));
    }
    return degree_scan(B, 2 * d);
}

}  // namespace zp
