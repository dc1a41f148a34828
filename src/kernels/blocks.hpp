// The face of the product and square blocks: which blocks run at this CPU level and prime class,
// and the block kernels behind them (simd/avx2/blocks.hpp). With the other kernel faces, the only
// reader of the CPU level.
#pragma once

#include "field/accumulators.hpp"
#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "simd/avx2/blocks.hpp"
#include "simd/avx512/blocks.hpp"
#include "simd/avx512/tiny.hpp"
#include "simd/cpu.hpp"
#include "kernels/tuning.hpp"

namespace zp {

namespace detail {

// Vector blocks of coefficients (simd/avx2/blocks.hpp): kBlockWidth coefficients per block,
// taken when both factors have at least Kernels::block coefficients; shorter sums are mostly
// block edges, cheaper as single sums. The word scheme takes sixteen lanes from
// Kernels::wide_block on.
inline constexpr i64 kBlockWidth = 16;  // the widest block; narrower ones fill it in parts

inline bool vector_blocks(i64 dA, i64 dB, u64 p) {
#if ZP_X86_VECTOR
    return (dA < dB ? dA : dB) + 1 >= tuning::kernels(p).block && cpu::avx2();
#else
    (void)dA, (void)dB, (void)p;
    return false;
#endif
}

// Whether the AVX-512 blocks serve this class: not the double lanes below 2^50 without IFMA,
// which with their flushes and scalar reductions measured 10 to 30% slower on Zen 4 than the
// AVX2 double lanes (those reduce four sums at a time in doubles); the AVX2 blocks take them.
inline bool avx512_blocks(u64 p) {
#if ZP_X86_VECTOR
    return cpu::avx512() && (cpu::ifma() || !unfolded_scheme(p) || word_scheme(p));
#else
    (void)p;
    return false;
#endif
}

// Coefficients k0..k0+kBlockWidth-1 of A*B into out, for callers that have asked vector_blocks()
// (kCross: the cross sums of A = B only, each pair i < j once; see square_block).
template <bool kCross = false>
inline void product_block(const i64* A, const i64* B, i64 dA, i64 dB, i64 k0, u64* out, const Modulus& M) {
#if ZP_X86_VECTOR
    if (avx512_blocks(M.p)) return avx512::product_block16<kCross>(avx512::block_kind(M, cpu::ifma()), A, B, dA, dB, k0, out, M);
    if (word_scheme(M) && (dA < dB ? dA : dB) + 1 >= tuning::kernels(PrimeClass::k31).wide_block) {
        avx2::word_product_block<4, kCross>(A, B, dA, dB, k0, out, M);
        return;
    }
    for (int half = 0; half < 2; ++half, k0 += 8, out += 8) {
        if (word_scheme(M)) {
            avx2::word_product_block<2, kCross>(A, B, dA, dB, k0, out, M);
        } else if (unfolded_scheme(M)) {
            avx2::fma_product_block<2, kCross>(A, B, dA, dB, k0, out, M);
        } else {
            avx2::limb_product_block<2, kCross>(A, B, dA, dB, k0, out, M);
        }
    }
#else
    (void)A, (void)B, (void)dA, (void)dB, (void)k0, (void)out, (void)M;
#endif
}

// Whether the blocks of sums modulo 2^128 below serve: at the AVX-512 level, from the product
// blocks' threshold (at four lanes they measured slower than the scalar loops' 64-bit products up
// to some 300 terms a coefficient on Zen 5, and barely faster above).
inline bool wrapped_blocks(i64 dA, i64 dB, u64 p) {
#if ZP_X86_VECTOR
    return vector_blocks(dA, dB, p) && cpu::avx512();
#else
    (void)dA, (void)dB, (void)p;
    return false;
#endif
}

// The same coefficients as sums modulo 2^128 reduced, the unfolded loops' values where those wrap
// (n*(p-1)^2 past 2^128), for callers that have asked wrapped_blocks(): the 32-bit limb lanes,
// whose sums are exact, as two blocks of eight lanes (as the AVX-512 limb blocks).
inline void product_block_wrapped(const i64* A, const i64* B, i64 dA, i64 dB, i64 k0, u64* out, const Modulus& M) {
#if ZP_X86_VECTOR
    avx512::limb_product_block_wrapped<1>(A, B, dA, dB, k0, out, M);
    avx512::limb_product_block_wrapped<1>(A, B, dA, dB, k0 + 8, out + 8, M);
#else
    (void)A, (void)B, (void)dA, (void)dB, (void)k0, (void)out, (void)M;
#endif
}

// Vector blocks of cross sums (simd/avx2/blocks.hpp with the cross terms only), 16
// coefficients per block, for a factor of at least Kernels::square_block coefficients.
inline constexpr i64 kSquareBlockWidth = 16;

inline bool vector_square_blocks(i64 d, u64 p) {
#if ZP_X86_VECTOR
    return d + 1 >= tuning::kernels(p).square_block && cpu::avx2();
#else
    (void)d, (void)p;
    return false;
#endif
}

// The cross sums (each pair i < j once) of coefficients k0..k0+15 of A^2, reduced, into out.
inline void square_block(const i64* A, i64 d, i64 k0, u64* out, const Modulus& M) {
    product_block<true>(A, A, d, d, k0, out, M);
}

// C[0..na+nb-2] = a*b for canonical local factors of 1..16 coefficients (poly/short_product.hpp's
// tiny shapes) by the AVX-512 tiny kernels (simd/avx512/tiny.hpp): every class at this level
// with IFMA, words below 2^31 without; false (nothing written) elsewhere. R is p's reciprocal.
// Above 2^50 the limb pairs pay only from na*nb = Kernels::tiny_wide on (the limb pairs' seven
// multiply-adds per eight products cost about what eight scalar multiplies do, and each
// coefficient is still reduced by the reciprocal), and squares below 2^50 from
// Kernels::tiny_square_vector coefficients.
inline bool tiny_vector_products(u64 p) {
#if ZP_X86_VECTOR
    return cpu::avx512() && (word_scheme(p) || cpu::ifma());
#else
    (void)p;
    return false;
#endif
}
inline bool tiny_vector_product(const u64* a, const u64* b, i64 na, i64 nb, i64* C, u64 p, const Reciprocal& R) {
#if ZP_X86_VECTOR
    if (!tiny_vector_products(p)) return false;
    if (word_scheme(p)) return avx512::tiny_product_word(a, b, na, nb, C, p, R), true;
    if (unfolded_scheme(p)) return avx512::tiny_product_ifma(a, b, na, nb, C, p, R), true;
    if (na * nb < tuning::kernels(PrimeClass::k63).tiny_wide) return false;
    return avx512::tiny_product_wide(a, b, na, nb, C, p, R), true;
#else
    (void)a, (void)b, (void)na, (void)nb, (void)C, (void)p, (void)R;
    return false;
#endif
}
// The same for squares (a = b): not above 2^50, where the scalar cross sums (half the
// products) measured faster, nor below Kernels::tiny_square_vector coefficients.
inline bool tiny_vector_square(const u64* a, i64 n, i64* B, u64 p, const Reciprocal& R) {
    return n >= tuning::kernels(p).tiny_square_vector && unfolded_scheme(p) && tiny_vector_product(a, a, n, n, B, p, R);
}

// Q dot products of one matrix row with Q columns (the bivariate interpolation) by the vector
// rows, when this level has them for Q; false (nothing written) otherwise.
template <int Q>
inline bool row_block(const i64* Mrow, const i64* T, i64 len, u64* v, const Modulus& M) {
#if ZP_X86_VECTOR
    if constexpr (Q % 8 == 0) {
        if (cpu::avx512()) {
            avx512::row_block<Q / 8>(avx512::block_kind(M, cpu::ifma()), Mrow, T, len, v, M);
            return true;
        }
    }
    if constexpr (Q % 4 == 0) {
        if (cpu::avx2()) {
            avx2::row_block<Q / 4>(Mrow, T, len, v, M);
            return true;
        }
    }
#endif
    (void)Mrow, (void)T, (void)len, (void)v, (void)M;
    return false;
}
inline bool row_blocks(int Q) { return Q % 4 == 0 && cpu::avx2(); }
// The widest group of columns the vector rows take.
inline int widest_row_block() { return cpu::avx2() ? 8 : 4; }

}  // namespace detail

}  // namespace zp
