// Convolution kernels for hosts that write their own product loops: one coefficient of a product
// over an index range the caller chooses, and a whole product added into a polynomial.
//
// Both sum A[i]*B[k-i] for i upward (x = A + lo walks up, y = B + k - lo walks down). Below the
// unfolded threshold (p <= 2^50 - 1) every product of residues is below 2^100, so up to 2^28 of
// them are added into 128 bits with no correction at all; above it the high word is folded
// below p after at most two products.
#pragma once

#include "field/accumulators.hpp"
#include "field/modulus.hpp"
#include "field/residue.hpp"
#include "poly/multiply.hpp"
#include "kernels/sums.hpp"

namespace zp {

// sum x[t]*y[-t], t = 0..n-1, no correction: three products per step on one add-with-carry
// chain, then the last one to three one by one. The caller keeps n*(p-1)^2 below 2^128.
inline UnfoldedAcc convolve_unfolded(const i64* x, const i64* y, i64 n) {
    UnfoldedAcc a{0};
    i64 t = 0;
    for (; t + 3 < n; t += 3) {
        a.add3(static_cast<u64>(x[t]), static_cast<u64>(y[-t]), static_cast<u64>(x[t + 1]), static_cast<u64>(y[-t - 1]),
               static_cast<u64>(x[t + 2]), static_cast<u64>(y[-t - 2]));
    }
    for (; t < n; ++t) a.add(static_cast<u64>(x[t]), static_cast<u64>(y[-t]));
    return a;
}

// The same sum for any p < 2^63, folded: groups of four products with a fold after the first and
// the third (the fourth and the next group's first share the next fold), then a fold after each
// of the last one to four. No more than two products between folds; the result has H < p.
inline FoldedAcc convolve_folded(const i64* x, const i64* y, i64 n, u64 p) {
    FoldedAcc a{0};
    i64 t = 0;
    for (; t + 4 < n; t += 4) {
        a.add(static_cast<u64>(x[t]), static_cast<u64>(y[-t]));
        a.fold(p);
        a.add(static_cast<u64>(x[t + 1]), static_cast<u64>(y[-t - 1]));
        a.add(static_cast<u64>(x[t + 2]), static_cast<u64>(y[-t - 2]));
        a.fold(p);
        a.add(static_cast<u64>(x[t + 3]), static_cast<u64>(y[-t - 3]));
    }
    for (; t < n; ++t) {
        a.add(static_cast<u64>(x[t]), static_cast<u64>(y[-t]));
        a.fold(p);
    }
    return a;
}

// The shortest convolution sums worth the vector folded sums (Kernels::convolution_vector), against
// the loops below: under 2^50 the unfolded loop with its three-product steps, above the folded
// loop.

namespace detail {
// The vector sum of a convolution, out of line so that short sums pay nothing for it.
[[gnu::noinline]] inline u64 convolution_vector(const i64* x, const i64* y, i64 n, u64 p) {
    return vector_folded_sum<-1>(x, y, n, p).reduce_div(p);
}
}  // namespace detail

// sum A[i]*B[k-i], i = lo..hi, mod p; 0 when hi < lo. Reads A[lo..hi] and B[k-hi..k-lo] only.
// One reduction per call, so a hardware division (a reciprocal would cost one to make). Long
// exact sums go to the vector folded sum of kernels/sums.hpp (H < p, the same residue).
inline u64 convolution(const i64* A, const i64* B, i64 lo, i64 hi, i64 k, u64 p) {
    if (hi < lo) return 0;
    const i64 n = hi - lo + 1;
    const i64 *x = A + lo, *y = B + (k - lo);
    const bool unfolded = unfolded_scheme(p);
    if (n >= tuning::kernels(p).convolution_vector && detail::vector_folded(n, p) &&
        (!unfolded || detail::unfolded_exact(n, p)))
        return detail::convolution_vector(x, y, n, p);
    if (unfolded) return convolve_unfolded(x, y, n).reduce_div(p);
    return convolve_folded(x, y, n, p).reduce_div(p);
}

// C[k] = C[k] + sum A[i]*B[k-i] mod p for k = 0..dA+dB, upward, unfolded whatever p is: the
// caller keeps (min(dA, dB) + 1)*(p-1)^2 below 2^128. C holds dA+dB+1 residues on entry and must
// not overlap A or B (A may be B). Empty sums (a negative degree) leave C[k] as it is; nothing is
// written when dA + dB < 0. Where the vector kernels run and every sum is exact, the coefficients
// come in upward blocks (simd/avx2/blocks.hpp: the same residues), the top ones as single sums;
// where the sums pass 2^128 (a caller outside the bound), at the AVX-512 level, the limb blocks'
// exact sums wrapped modulo 2^128 give the unfolded loops' values.
// Against the unfolded loop the FMA blocks (2^31 < p < 2^50) pay only from Kernels::fma_block
// terms per sum on; the word and limb blocks from the block threshold of the products.

inline void poly_mul_accumulate(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    const i64 dP = dA + dB, shorter = (dA < dB ? dA : dB) + 1;
    const bool fma = !word_scheme(M) && unfolded_scheme(M);
    // Long exact sums of canonical residues: the fused product of the chooser (transforms or
    // Karatsuba) gives the same residues (C + the exact sum, reduced).
    if (dA >= 0 && dB >= 0 && detail::unfolded_exact(shorter, M.p) && detail::fast_candidates(A, B, dA, dB, M) &&
        canonical(C, dP + 1, M.p)) {
        poly_mul_add(A, B, C, dA, dB, dP, M);
        return;
    }
    i64 k = 0;
    if (dA >= 0 && dB >= 0 && detail::vector_blocks(dA, dB, M.p) && (!fma || shorter >= tuning::kernels(M.cls).fma_block) &&
        detail::unfolded_exact(shorter, M.p)) {
        u64 out[detail::kBlockWidth];
        for (; k + detail::kBlockWidth <= dP + 1; k += detail::kBlockWidth) {
            detail::product_block(A, B, dA, dB, k, out, M);
            for (i64 j = 0; j < detail::kBlockWidth; ++j) C[k + j] = add(static_cast<i64>(out[j]), C[k + j], p);
        }
    }
    // Sums past 2^128 (p above 2^50 or so): the limb blocks give the same wrapped sums.
    if (k == 0 && dA >= 0 && dB >= 0 && detail::wrapped_blocks(dA, dB, M.p) && !detail::unfolded_exact(shorter, M.p)) {
        u64 out[detail::kBlockWidth];
        for (; k + detail::kBlockWidth <= dP + 1; k += detail::kBlockWidth) {
            detail::product_block_wrapped(A, B, dA, dB, k, out, M);
            for (i64 j = 0; j < detail::kBlockWidth; ++j) C[k + j] = add(static_cast<i64>(out[j]), C[k + j], p);
        }
    }
    for (; k <= dP; ++k) {
        const i64 lo = detail::lo_index(k, dB), hi = detail::hi_index(k, dA);
        if (hi < lo) continue;
        const u64 s = convolve_unfolded(A + lo, B + (k - lo), hi - lo + 1).reduce(M.p, M.R);
        C[k] = add(static_cast<i64>(s), C[k], p);
    }
}

}  // namespace zp
