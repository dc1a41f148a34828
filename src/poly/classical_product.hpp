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
#include "simd/avx2/blocks.hpp"
#include "simd/avx512/blocks.hpp"
#include "poly/degree.hpp"
#include "kernels/sums.hpp"

namespace zp {

namespace detail {
inline i64 lo_index(i64 k, i64 dB) { return k > dB ? k - dB : 0; }
inline i64 hi_index(i64 k, i64 dA) { return k < dA ? k : dA; }

// Vector blocks of coefficients (simd/avx2/blocks.hpp): kBlockWidth coefficients per block,
// taken when both factors have at least kBlockMinTerms coefficients (kBlockMinTerms63 above
// 2^50); shorter sums are mostly block edges, cheaper as single sums. Eight lanes per block
// measured best on Zen 3 up to a few hundred terms per coefficient; the word scheme takes
// sixteen from kWideBlockTerms on (0.34 against 0.42 cycles per term at 1024).
inline constexpr i64 kBlockWidth = 16;  // the widest block; narrower ones fill it in parts
inline constexpr i64 kBlockMinTerms = 16;
inline constexpr i64 kBlockMinTerms63 = 24;
inline constexpr i64 kWideBlockTerms = 256;

inline bool vector_blocks(i64 dA, i64 dB, u64 p) {
#if ZP_X86_VECTOR
    return (dA < dB ? dA : dB) + 1 >= (unfolded_scheme(p) ? kBlockMinTerms : kBlockMinTerms63) && cpu::avx2();
#else
    (void)dA, (void)dB, (void)p;
    return false;
#endif
}

// Coefficients k0..k0+kBlockWidth-1 of A*B into out, for callers that have asked vector_blocks().
inline void product_block(const i64* A, const i64* B, i64 dA, i64 dB, i64 k0, u64* out, const Modulus& M) {
#if ZP_X86_VECTOR
    if (cpu::avx512()) return avx512::product_block16(avx512::block_kind(M, cpu::ifma()), A, B, dA, dB, k0, out, M);
    if (word_scheme(M) && (dA < dB ? dA : dB) + 1 >= kWideBlockTerms) {
        avx2::word_product_block<4>(A, B, dA, dB, k0, out, M);
        return;
    }
    for (int half = 0; half < 2; ++half, k0 += 8, out += 8) {
        if (word_scheme(M)) {
            avx2::word_product_block<2>(A, B, dA, dB, k0, out, M);
        } else if (unfolded_scheme(M)) {
            avx2::fma_product_block<2>(A, B, dA, dB, k0, out, M);
        } else {
            avx2::limb_product_block<2>(A, B, dA, dB, k0, out, M);
        }
    }
#else
    (void)A, (void)B, (void)dA, (void)dB, (void)k0, (void)out, (void)M;
#endif
}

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
