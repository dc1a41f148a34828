// AVX-512 kernels of the linear-quotient step: A[i] = A[i] - ((a*B[i-1] + b*B[i]) mod p),
// corrected once by the sign of the difference exactly as the scalar step does, for i = 1..dB,
// eight terms a pass and the last partial pass with masked loads and stores. A and B must not
// share memory. Each term is reduced completely into [0, p) before the subtraction, so every word
// written is the one the scalar loop writes. B entries lie in [0, p] (p itself allowed); A
// entries are taken as they are; a, b are residues. The lanes are those of simd/avx2/linear_step.hpp:
//
// Word lanes, p <= 2^31 - 1: Shoup multipliers a' = floor(a*2^32/p), b' likewise: for x < 2^32,
//   q = floor(x*a'/2^32) is floor(a*x/p) or one less, so a*x - q*p (products below 2^62) lies in
//   [0, 2p), and min(r, r - p) unsigned (r - p wraps above 2^63 when r < p) brings it into [0, p).
//   Two such, summed (below 2p), are corrected once more.
// FMA lanes, p <= 2^50 - 1: residues as exact doubles. h = a*x rounded, l = a*x - h exact by FMA
//   (below 2^48 in magnitude); q = round(x*(a/p)) is within 1 + 2^-54 of a*x/p in any rounding
//   direction, so h - q*p (below 2^51) is exact by FMA and r = (h - q*p) + l = a*x - q*p is exact
//   with |r| <= p. The sum s of the two r lies in [-2p, 2p]; q' = round(s/p) leaves s - q'*p in
//   (-p, p), and one correction gives [0, p). Only "inexact" can be raised.
// Limb lanes, any p < 2^63: Shoup multipliers a' = floor(a*2^64/p): q = hi(x*a'), from four
//   32x32-bit products, is floor(a*x/p) or one less for x < 2^64, so r = lo(a*x) - lo(q*p)
//   (vpmullq, wrapping) is a*x - q*p in [0, 2p), 2p < 2^64, and min(r, r - p) unsigned brings it
//   into [0, p) (r - p wraps above r when r < p); the sum of two likewise.
#pragma once

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "simd/avx512/lanes.hpp"
#include "simd/vec/avx512.hpp"

#if ZP_X86_VECTOR

namespace zp::ZP_AVX512_NS {

// A[i..i+7] (lanes k) -= t, corrected by sign.
ZP_AVX512_INLINE void linear_store(i64* A, i64 i, mask8 k, __m512i t, __m512i pv) {
    const __m512i d = _mm512_sub_epi64(maskz_load(k, A + i), t);
    mask_store(A + i, k, _mm512_mask_add_epi64(d, _mm512_movepi64_mask(d), d, pv));
}

// a*x mod p in [0, p), word lanes: x < 2^32 in the low halves, m = a, ms = a'.
ZP_AVX512_INLINE __m512i word_product(__m512i x, __m512i m, __m512i ms, __m512i pv) {
    const __m512i q = _mm512_srli_epi64(_mm512_mul_epu32(x, ms), 32);
    return correct(_mm512_sub_epi64(_mm512_mul_epu32(x, m), _mm512_mul_epu32(q, pv)), pv);
}

// Runs term(x, y, k) -> (a*x + b*y) mod p over the blocks of i = 1..dB (x = B[i-1..], y = B[i..]).
template <class Term>
ZP_AVX512_INLINE void linear_blocks(i64* A, const i64* B, i64 dB, __m512i pv, Term term) {
    i64 i = 1;
    for (; i + 8 <= dB + 1; i += 8) linear_store(A, i, 0xff, term(load(B + i - 1), load(B + i)), pv);
    if (i <= dB) {
        const mask8 k = low_lanes(dB + 1 - i);
        linear_store(A, i, k, term(maskz_load(k, B + i - 1), maskz_load(k, B + i)), pv);
    }
}

// The same for IFMA terms (a function inlines only code of no more than its instruction set).
template <class Term>
ZP_AVX512_IFMA_INLINE void linear_blocks_ifma(i64* A, const i64* B, i64 dB, __m512i pv, Term term) {
    i64 i = 1;
    for (; i + 8 <= dB + 1; i += 8) linear_store(A, i, 0xff, term(load(B + i - 1), load(B + i)), pv);
    if (i <= dB) {
        const mask8 k = low_lanes(dB + 1 - i);
        linear_store(A, i, k, term(maskz_load(k, B + i - 1), maskz_load(k, B + i)), pv);
    }
}

ZP_AVX512 inline void linear_step_word(i64* __restrict A, const i64* __restrict B, u64 a, u64 b, u64 a_shoup,
                                       u64 b_shoup, i64 dB, u64 p) {
    const __m512i av = bc(a), bv = bc(b), as = bc(a_shoup), bs = bc(b_shoup), pv = bc(p);
    linear_blocks(A, B, dB, pv, [&](__m512i x, __m512i y) ZP_AVX512_LAMBDA {
        return correct(_mm512_add_epi64(word_product(x, av, as, pv), word_product(y, bv, bs, pv)), pv);
    });
}

struct LinearFma {
    __m512d p, pinv;
    __m512i b52;  // bits of 2^52
    __m512d d52;  // 2^52
};

ZP_AVX512_INLINE __m512d linear_to_double(__m512i v, const LinearFma& K) {
    return _mm512_sub_pd(_mm512_castsi512_pd(_mm512_or_si512(v, K.b52)), K.d52);
}

// a*x - q*p exactly, |.| <= p, for m = a and mq = a/p rounded.
ZP_AVX512_INLINE __m512d fma_product(__m512d x, __m512d m, __m512d mq, const LinearFma& K) {
    const __m512d h = _mm512_mul_pd(x, m);
    const __m512d l = fmsub(x, m, h);
    const __m512d q = round_nearest(_mm512_mul_pd(x, mq));
    return _mm512_add_pd(fnmadd(q, K.p, h), l);
}

ZP_AVX512 inline void linear_step_fma(i64* __restrict A, const i64* __restrict B, u64 a, u64 b, i64 dB, u64 p) {
    const double pd = static_cast<double>(p);
    const LinearFma K{_mm512_set1_pd(pd), _mm512_set1_pd(1.0 / pd), bc(0x4330000000000000), _mm512_set1_pd(0x1p52)};
    const __m512d ad = _mm512_set1_pd(static_cast<double>(a)), bd = _mm512_set1_pd(static_cast<double>(b));
    const __m512d aq = _mm512_set1_pd(static_cast<double>(a) / pd), bq = _mm512_set1_pd(static_cast<double>(b) / pd);
    const __m512i pv = bc(p);
    linear_blocks(A, B, dB, pv, [&](__m512i xw, __m512i yw) ZP_AVX512_LAMBDA {
        const __m512d x = linear_to_double(xw, K), y = linear_to_double(yw, K);
        const __m512d s = _mm512_add_pd(fma_product(x, ad, aq, K), fma_product(y, bd, bq, K));
        const __m512d q = round_nearest(_mm512_mul_pd(s, K.pinv));
        __m512d r = fnmadd(q, K.p, s);
        r = _mm512_mask_add_pd(r, _mm512_cmplt_pd_mask(r, _mm512_setzero_pd()), r, K.p);  // [0, p), exact
        return _mm512_xor_si512(_mm512_castpd_si512(_mm512_add_pd(r, K.d52)), K.b52);
    });
}

// The high word of x*m from four 32x32-bit products (m_hi the high halves of m).
ZP_AVX512_INLINE __m512i mul_high(__m512i x, __m512i m, __m512i m_hi, __m512i low32) {
    const __m512i x_hi = _mm512_srli_epi64(x, 32);
    const __m512i ll = _mm512_mul_epu32(x, m), lh = _mm512_mul_epu32(x, m_hi);
    const __m512i hl = _mm512_mul_epu32(x_hi, m), hh = _mm512_mul_epu32(x_hi, m_hi);
    const __m512i mid = _mm512_add_epi64(_mm512_add_epi64(_mm512_srli_epi64(ll, 32), _mm512_and_si512(lh, low32)),
                                         _mm512_and_si512(hl, low32));
    return _mm512_add_epi64(_mm512_add_epi64(hh, _mm512_srli_epi64(mid, 32)),
                            _mm512_add_epi64(_mm512_srli_epi64(lh, 32), _mm512_srli_epi64(hl, 32)));
}

ZP_AVX512 inline void linear_step_limbs(i64* __restrict A, const i64* __restrict B, u64 a, u64 b, u64 as, u64 bs, i64 dB,
                                        u64 p) {
    const __m512i pv = bc(p), low32 = bc(0xffffffff);
    const __m512i av = bc(a), asv = bc(as), asv_hi = bc(as >> 32);
    const __m512i bv = bc(b), bsv = bc(bs), bsv_hi = bc(bs >> 32);
    const auto product = [&](__m512i x, __m512i m, __m512i ms, __m512i ms_hi) ZP_AVX512_LAMBDA {
        const __m512i q = mul_high(x, ms, ms_hi, low32);
        return correct(_mm512_sub_epi64(_mm512_mullo_epi64(x, m), _mm512_mullo_epi64(q, pv)), pv);
    };
    linear_blocks(A, B, dB, pv, [&](__m512i x, __m512i y) ZP_AVX512_LAMBDA {
        return correct(_mm512_add_epi64(product(x, av, asv, asv_hi), product(y, bv, bsv, bsv_hi)), pv);
    });
}

// IFMA lanes, p <= 2^50 - 1 (where the processor has IFMA): Shoup multipliers a' =
// floor(a*2^52/p) < 2^52: for x < 2^52, qa = hi52(x*a') is floor(a*x/p) or one less, so
// t = a*x + b*y - (qa + qb)*p lies in [0, 4p), below 2^52, and equals the low 52 bits of
// lo52(a*x) + lo52(b*y) - lo52((qa + qb)*p); min(t, t - 2p), then min(t, t - p) (unsigned) bring
// it into [0, p). Half the operations of the FMA lanes.
ZP_AVX512_IFMA inline void linear_step_ifma(i64* __restrict A, const i64* __restrict B, u64 a, u64 b, u64 as, u64 bs,
                                            i64 dB, u64 p) {
    const __m512i pv = bc(p), twop = bc(2 * p), m52 = bc((u64{1} << 52) - 1), z = _mm512_setzero_si512();
    const __m512i av = bc(a), asv = bc(as), bv = bc(b), bsv = bc(bs);
    linear_blocks_ifma(A, B, dB, pv, [&](__m512i x, __m512i y) ZP_AVX512_IFMA_LAMBDA {
        const __m512i q = _mm512_add_epi64(madd52hi(z, x, asv), madd52hi(z, y, bsv));
        const __m512i s = madd52lo(madd52lo(z, x, av), y, bv);
        __m512i t = _mm512_and_si512(_mm512_sub_epi64(s, madd52lo(z, q, pv)), m52);
        t = _mm512_min_epu64(t, _mm512_sub_epi64(t, twop));
        return correct(t, pv);
    });
}

// floor(c*2^52/p) for c < p <= 2^50 - 1: the quotient of (c*2^52) << s by d = p << s (s >= 14).
inline u64 shoup52(u64 c, const Reciprocal& R) {
    const u64 hi = c >> 12, lo = c << 52;
    return reduce_normalised((hi << R.shift) | (lo >> (64 - R.shift)), lo << R.shift, R.inverse, R.d0).q;
}

// Terms i = 1..dB of the step (see the top), by the lanes that suit p (the IFMA lanes below 2^50
// with ifma); returns dB.
inline i64 linear_step(i64* __restrict A, const i64* __restrict B, u64 a, u64 b, i64 dB, const Modulus& M,
                       bool ifma = false) {
    const u64 p = M.p;
    if (dB < 1) return 0;
    if (word_scheme(M)) {
        // floor(c*2^32/p) without a division: u = c*2^32 < 2^63 and m = floor((2^64 - 1)/p) give
        // hi(m*u) = floor(u/p) or one less.
        const u64 m = detail::word_reciprocal(M.R);
        const auto shoup = [m, p](u64 c) {
            const u64 u = c << 32;
            const u64 q = static_cast<u64>((static_cast<u128>(m) * u) >> 64);
            return u - q * p >= p ? q + 1 : q;
        };
        linear_step_word(A, B, a, b, shoup(a), shoup(b), dB, p);
    } else if (unfolded_scheme(M)) {
        if (ifma) linear_step_ifma(A, B, a, b, shoup52(a, M.R), shoup52(b, M.R), dB, p);
        else linear_step_fma(A, B, a, b, dB, p);
    } else {
        // floor(c*2^64/p): the quotient of (c << s)*2^64 by d = p << s.
        const Reciprocal& R = M.R;
        const u64 as = reduce_normalised(a << R.shift, 0, R.inverse, R.d0).q;
        const u64 bs = reduce_normalised(b << R.shift, 0, R.inverse, R.d0).q;
        linear_step_limbs(A, B, a, b, as, bs, dB, p);
    }
    return dB;
}

}  // namespace zp::ZP_AVX512_NS

#endif  // ZP_X86_VECTOR
