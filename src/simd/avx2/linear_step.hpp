// AVX2 kernels of the linear-quotient step: A[i] = A[i] - ((a*B[i-1] + b*B[i]) mod p), corrected
// once by the sign of the difference exactly as the scalar step does, for i = 1..4k (k whole
// blocks of four terms; the caller finishes the rest). A and B must not share memory. Each term
// is reduced completely into [0, p) before the subtraction, so every word written is the one the
// scalar loop writes. B entries lie in [0, p] (p itself allowed); A entries are taken as they are.
//
// Word lanes, p <= 2^31 - 1: 64-bit lanes holding values below 2^32, multiplied by the 32-by-32
//   unsigned multiply. Shoup multipliers a' = floor(a*2^32/p), b' likewise: for x < 2^32,
//   q = floor(x*a'/2^32) is floor(a*x/p) or one less, so a*x - q*p (products below 2^62) lies in
//   [0, 2p) with 2p < 2^32, and min(r, r - p) in 32-bit unsigned lanes (r - p wraps above r when
//   r < p) brings it into [0, p). Two such, summed (below 2p), are corrected once more.
// FMA lanes, p <= 2^50 - 1: residues as exact doubles. For one product a*x (both below 2^50):
//   h = a*x rounded, l = a*x - h exact by FMA (an integer of magnitude below 2^48); the quotient
//   q = round(x*(a/p)) is within 1 + 2^-54 of a*x/p (two roundings of a value below 2^50, in any
//   rounding direction), so h - q*p (below 2^51 in magnitude) is exact by FMA and
//   r = (h - q*p) + l = a*x - q*p is exact with |r| <= p. The sum s of the two r lies in [-2p, 2p];
//   q' = round(s/p) leaves s - q'*p (exact) in (-p, p), and one correction gives [0, p). The
//   double is turned back into its integer by adding 2^52 (exact) and dropping the exponent bits.
//   Only "inexact" can be raised; nothing depends on the rounding direction the host has set.
// Limb lanes, any p < 2^63: 64-bit lanes multiplied through their 32-bit halves. Shoup
//   multipliers a' = floor(a*2^64/p), b' likewise: q = hi(x*a') (the high word of the 128-bit
//   product, from four 32-by-32 products) is floor(a*x/p) or one less for x < 2^64, so
//   r = lo(a*x) - lo(q*p) (wrapping; three 32-by-32 products each) is a*x - q*p in [0, 2p),
//   2p < 2^64, and one unsigned correction brings it into [0, p); the sum of two likewise.
#pragma once

#include "simd/avx2/lanes.hpp"

#if ZP_X86_VECTOR

namespace zp::avx2 {

// A[i] -= (a*B[i-1] + b*B[i]) mod p, corrected by sign, for the four terms from i.
ZP_AVX2_INLINE void linear_store(i64* A, i64 i, __m256i t, __m256i pv) {
    const __m256i d = _mm256_sub_epi64(load(A + i), t);
    const __m256i neg = _mm256_cmpgt_epi64(_mm256_setzero_si256(), d);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(A + i), _mm256_add_epi64(d, _mm256_and_si256(neg, pv)));
}

// a*x mod p in [0, p), word lanes: x < 2^32 in the low halves, m = a, ms = a'.
ZP_AVX2_INLINE __m256i word_product(__m256i x, __m256i m, __m256i ms, __m256i pv) {
    const __m256i q = _mm256_srli_epi64(_mm256_mul_epu32(x, ms), 32);
    const __m256i r = _mm256_sub_epi64(_mm256_mul_epu32(x, m), _mm256_mul_epu32(q, pv));
    return _mm256_min_epu32(r, _mm256_sub_epi64(r, pv));
}

// Word lanes, p <= 2^31 - 1, residues a, b with a_shoup = floor(a*2^32/p), b_shoup likewise.
// Terms i = 1..4*blocks.
ZP_AVX2 inline void linear_step_word(i64* __restrict A, const i64* __restrict B, u64 a, u64 b, u64 a_shoup, u64 b_shoup,
                                     i64 blocks, u64 p) {
    const __m256i av = _mm256_set1_epi64x(static_cast<i64>(a)), bv = _mm256_set1_epi64x(static_cast<i64>(b));
    const __m256i as = _mm256_set1_epi64x(static_cast<i64>(a_shoup));
    const __m256i bs = _mm256_set1_epi64x(static_cast<i64>(b_shoup));
    const __m256i pv = _mm256_set1_epi64x(static_cast<i64>(p));
    const i64 end = 1 + 4 * blocks;
    for (i64 i = 1; i < end; i += 4) {
        const __m256i s = _mm256_add_epi64(word_product(load(B + i - 1), av, as, pv), word_product(load(B + i), bv, bs, pv));
        linear_store(A, i, _mm256_min_epu32(s, _mm256_sub_epi64(s, pv)), pv);
    }
}

struct LinearFma {
    __m256d p, pinv;
    __m256i b52;  // bits of 2^52
    __m256d d52;  // 2^52
};

// A block of residues below 2^52 as doubles, and back.
ZP_AVX2_INLINE __m256d linear_to_double(__m256i v, const LinearFma& K) {
    return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(v, K.b52)), K.d52);
}

inline constexpr int kRoundNearest = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;

// a*x - q*p exactly, |.| <= p, for m = a and mq = a/p rounded.
ZP_AVX2_INLINE __m256d fma_product(__m256d x, __m256d m, __m256d mq, const LinearFma& K) {
    const __m256d h = _mm256_mul_pd(x, m);
    const __m256d l = _mm256_fmsub_pd(x, m, h);
    const __m256d q = _mm256_round_pd(_mm256_mul_pd(x, mq), kRoundNearest);
    return _mm256_add_pd(_mm256_fnmadd_pd(q, K.p, h), l);
}

// FMA lanes, p <= 2^50 - 1, residues a, b. Terms i = 1..4*blocks.
ZP_AVX2 inline void linear_step_fma(i64* __restrict A, const i64* __restrict B, u64 a, u64 b, i64 blocks, u64 p) {
    const double pd = static_cast<double>(p);
    const LinearFma K{_mm256_set1_pd(pd), _mm256_set1_pd(1.0 / pd), _mm256_set1_epi64x(0x4330000000000000),
                      _mm256_set1_pd(0x1p52)};
    const __m256d ad = _mm256_set1_pd(static_cast<double>(a)), bd = _mm256_set1_pd(static_cast<double>(b));
    const __m256d aq = _mm256_set1_pd(static_cast<double>(a) / pd), bq = _mm256_set1_pd(static_cast<double>(b) / pd);
    const __m256d zero = _mm256_setzero_pd();
    const __m256i pi = _mm256_set1_epi64x(static_cast<i64>(p));
    const i64 end = 1 + 4 * blocks;
    for (i64 i = 1; i < end; i += 4) {
        const __m256d x = linear_to_double(load(B + i - 1), K), y = linear_to_double(load(B + i), K);
        const __m256d s = _mm256_add_pd(fma_product(x, ad, aq, K), fma_product(y, bd, bq, K));
        const __m256d q = _mm256_round_pd(_mm256_mul_pd(s, K.pinv), kRoundNearest);
        __m256d r = _mm256_fnmadd_pd(q, K.p, s);
        r = _mm256_add_pd(r, _mm256_and_pd(_mm256_cmp_pd(r, zero, _CMP_LT_OQ), K.p));
        const __m256i t = _mm256_xor_si256(_mm256_castpd_si256(_mm256_add_pd(r, K.d52)), K.b52);
        linear_store(A, i, t, pi);
    }
}

// Limb lanes.
struct LinearLimbs {
    __m256i p, p_hi;  // p and its high half
    __m256i sign;     // 2^63 in every lane, for unsigned comparisons
    __m256i low32;    // 2^32 - 1
};

// v - p where v >= p, else v (unsigned lanes, v < 2p < 2^64).
ZP_AVX2_INLINE __m256i limbs_correct(__m256i v, const LinearLimbs& K) {
    const __m256i below = _mm256_cmpgt_epi64(_mm256_xor_si256(K.p, K.sign), _mm256_xor_si256(v, K.sign));
    return _mm256_blendv_epi8(_mm256_sub_epi64(v, K.p), v, below);
}

// The low word of x*m, m = m_hi*2^32 + (low half of m).
ZP_AVX2_INLINE __m256i limbs_mul_low(__m256i x, __m256i x_hi, __m256i m, __m256i m_hi) {
    const __m256i cross = _mm256_add_epi64(_mm256_mul_epu32(x_hi, m), _mm256_mul_epu32(x, m_hi));
    return _mm256_add_epi64(_mm256_mul_epu32(x, m), _mm256_slli_epi64(cross, 32));
}

// a*x mod p in [0, p) for m = a, ms = a' (high halves alongside).
ZP_AVX2_INLINE __m256i limbs_product(__m256i x, __m256i m, __m256i m_hi, __m256i ms, __m256i ms_hi, const LinearLimbs& K) {
    const __m256i x_hi = _mm256_srli_epi64(x, 32);
    // q = hi(x*ms): the two middle products and the carry out of the low word.
    const __m256i ll = _mm256_mul_epu32(x, ms), lh = _mm256_mul_epu32(x, ms_hi);
    const __m256i hl = _mm256_mul_epu32(x_hi, ms), hh = _mm256_mul_epu32(x_hi, ms_hi);
    const __m256i mid = _mm256_add_epi64(_mm256_add_epi64(_mm256_srli_epi64(ll, 32), _mm256_and_si256(lh, K.low32)),
                                         _mm256_and_si256(hl, K.low32));
    const __m256i q = _mm256_add_epi64(_mm256_add_epi64(hh, _mm256_srli_epi64(mid, 32)),
                                       _mm256_add_epi64(_mm256_srli_epi64(lh, 32), _mm256_srli_epi64(hl, 32)));
    const __m256i r = _mm256_sub_epi64(limbs_mul_low(x, x_hi, m, m_hi), limbs_mul_low(q, _mm256_srli_epi64(q, 32), K.p, K.p_hi));
    return limbs_correct(r, K);
}

// Limb lanes, any p < 2^63, residues a, b, their multipliers as = a', bs = b'. Terms i = 1..4*blocks.
ZP_AVX2 inline void linear_step_limbs(i64* __restrict A, const i64* __restrict B, u64 a, u64 b, u64 as, u64 bs, i64 blocks, u64 p) {
    const LinearLimbs K{bc(p), bc(p >> 32), bc(u64{1} << 63), bc(0xFFFFFFFF)};
    const __m256i av = bc(a), av_hi = bc(a >> 32), asv = bc(as), asv_hi = bc(as >> 32);
    const __m256i bv = bc(b), bv_hi = bc(b >> 32), bsv = bc(bs), bsv_hi = bc(bs >> 32);
    const i64 end = 1 + 4 * blocks;
    for (i64 i = 1; i < end; i += 4) {
        const __m256i r0 = limbs_product(load(B + i - 1), av, av_hi, asv, asv_hi, K);
        const __m256i r1 = limbs_product(load(B + i), bv, bv_hi, bsv, bsv_hi, K);
        linear_store(A, i, limbs_correct(_mm256_add_epi64(r0, r1), K), K.p);
    }
}

}  // namespace zp::avx2

#endif  // ZP_X86_VECTOR
