// Classical (schoolbook) products of dense polynomials by delayed reduction: C = A*B, C = C + A*B,
// and the variant that reduces every product by the reciprocal. poly/multiply.hpp chooses between
// these and the Karatsuba products.
//
// Coefficient k of A*B is the sum of A[i]*B[k-i] for i = lo..hi, lo = max(0, k - dB),
// hi = min(k, dA): a convolution sum (x = A + lo upward, y = B + k - lo downward).
#pragma once

#include "field/accumulators.hpp"
#include "field/modulus.hpp"
#include "field/residue.hpp"
#include "kernels/blocks.hpp"
#include "poly/degree.hpp"
#include "kernels/sums.hpp"

namespace zp {

namespace detail {
inline i64 lo_index(i64 k, i64 dB) { return k > dB ? k - dB : 0; }
inline i64 hi_index(i64 k, i64 dA) { return k < dA ? k : dA; }

// The top-down blocks of C = A*B: writes C[k..dA+dB] for the returned k (C[0..k-1] are left to the
// single sums), dA + dB + 1 when there are no blocks. Below the last whole block the rest is one
// more block reaching below coefficient 0 (its lanes there are discarded): the single sums cost
// about half as much again per term at these lengths. Each block reads before it writes and only
// indices up to its top, so C may be A or B.
inline i64 product_blocks_down(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, const Modulus& M) {
    i64 k = dA + dB + 1;
    if (!vector_blocks(dA, dB, M.p)) return k;
    u64 out[kBlockWidth];
    for (; k >= kBlockWidth; k -= kBlockWidth) {
        product_block(A, B, dA, dB, k - kBlockWidth, out, M);
        for (i64 j = 0; j < kBlockWidth; ++j) C[k - kBlockWidth + j] = static_cast<i64>(out[j]);
    }
    if (k > 0) {
        product_block(A, B, dA, dB, k - kBlockWidth, out, M);
        for (i64 j = kBlockWidth - k; j < kBlockWidth; ++j) C[k - kBlockWidth + j] = static_cast<i64>(out[j]);
        k = 0;
    }
    return k;
}
}  // namespace detail

// C[0..dA+dB] = A*B, word accumulation for p <= 2^31 - 1, folded two-word above. Coefficients
// are produced from the highest down and coefficient k reads only indices <= k, so C may be A,
// B or both. Returns the degree scan from dA + dB; -1 (nothing written) for a zero factor.
// Where the vector kernels run, coefficients come in blocks from the top and the rest as single
// vector sums.
inline i64 poly_mul_classical(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, const Modulus& M) {
    if (dA < 0 || dB < 0) return -1;
    const i64 dC = dA + dB;
    const u64 p = M.p;
    const i64 top = detail::product_blocks_down(A, B, C, dA, dB, M) - 1;
    if (word_scheme(p)) {
        const i64 P = WordAcc::scale(p);
        for (i64 k = top; k >= 0; --k) {
            const i64 lo = detail::lo_index(k, dB), hi = detail::hi_index(k, dA);
            C[k] = static_cast<i64>(word_sum<-1>(0, A + lo, B + (k - lo), hi - lo + 1, P).reduce_negated(P, M.R));
        }
    } else {
        for (i64 k = top; k >= 0; --k) {
            const i64 lo = detail::lo_index(k, dB), hi = detail::hi_index(k, dA);
            C[k] = static_cast<i64>(folded_sum<-1>(A + lo, B + (k - lo), hi - lo + 1, p).reduce(p, M.R));
        }
    }
    return degree_scan(C, dC);
}

// The same product with every term reduced by the reciprocal and summed with add (no
// accumulation); same order, aliasing and result. Where the vector kernels run, blocks and long
// sums are theirs instead (the same residues, without a reduction per term).
inline i64 poly_mul_each_reduced_classical(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, const Modulus& M) {
    if (dA < 0 || dB < 0) return -1;
    const i64 dC = dA + dB;
    const i64 p = static_cast<i64>(M.p);
    for (i64 k = detail::product_blocks_down(A, B, C, dA, dB, M) - 1; k >= 0; --k) {
        const i64 lo = detail::lo_index(k, dB), hi = detail::hi_index(k, dA);
        if (detail::vector_folded(hi - lo + 1, M.p)) {
            const FoldedAcc s = detail::vector_folded_sum<-1>(A + lo, B + (k - lo), hi - lo + 1, M.p);
            C[k] = static_cast<i64>(s.reduce(M.p, M.R));
            continue;
        }
        i64 s = 0;
        for (i64 i = lo; i <= hi; ++i)
            s = add(s, static_cast<i64>(mulrec(static_cast<u64>(A[i]), static_cast<u64>(B[k - i]), M.R)), p);
        C[k] = s;
    }
    return degree_scan(C, dC);
}

// C (degree dC) = C + A*B, folded two-word accumulation, upward; C must not overlap A or B.
// C[dA+dB+1..dC] stay as they were. Returns the degree scan from max(dC, dA + dB), or dC
// (nothing written) for a zero factor.
inline i64 poly_mul_add_classical(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, i64 dC, const Modulus& M) {
    if (dA < 0 || dB < 0) return dC;
    const i64 dP = dA + dB;
    const u64 p = M.p;
    const i64 both = dC < dP ? dC : dP;
    i64 k = 0;
    if (detail::vector_blocks(dA, dB, p)) {  // upward blocks, then single sums for the top
        u64 out[detail::kBlockWidth];
        for (; k + detail::kBlockWidth <= dP + 1; k += detail::kBlockWidth) {
            detail::product_block(A, B, dA, dB, k, out, M);
            for (i64 j = 0; j < detail::kBlockWidth; ++j) {
                const i64 s = static_cast<i64>(out[j]);
                C[k + j] = k + j <= both ? add(C[k + j], s, static_cast<i64>(p)) : s;
            }
        }
    }
    for (; k <= dP; ++k) {
        const i64 lo = detail::lo_index(k, dB), hi = detail::hi_index(k, dA);
        const i64 s = static_cast<i64>(folded_sum<-1>(A + lo, B + (k - lo), hi - lo + 1, p).reduce(p, M.R));
        C[k] = k <= both ? add(C[k], s, static_cast<i64>(p)) : s;
    }
    return degree_scan(C, dC > dP ? dC : dP);
}

}  // namespace zp
