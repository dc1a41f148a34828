// AVX-512 exact sums of products of words below 2^63, eight lanes of 32-bit limb products: the
// kernel above 2^50 for processors without IFMA (simd/avx512/sum_ifma.hpp), and the unfolded sum.
//
// With x = xh*2^32 + xl and y = yh*2^32 + yl (xh, yh < 2^31), vpmuludq gives
//   p00 = xl*yl < 2^64, p01 = xl*yh < 2^63, p10 = xh*yl < 2^63, p11 = xh*yh < 2^62,
// and x*y = p11*2^64 + m*2^32 + p00 with m = p01 + p10 < 2^64. Four lane sums gather the 32-bit
// halves by weight:
//   A0 += lo(p00),  A1 += hi(p00) + lo(m),  A2 += hi(m) + lo(p11),  A3 += hi(p11),
// each step adding less than 2^33 to a lane. The terms are taken in chunks of 2^30 (2^27 blocks
// per lane, so each lane sum stays below 2^60 and the sum of a limb over the eight lanes below
// 2^63), each chunk giving the exact sum A3*2^96 + A2*2^64 + A1*2^32 + A0 over its lanes. Lanes
// of a partial block multiply zeros.
#pragma once

#include "field/accumulators.hpp"
#include "field/residue.hpp"
#include "simd/avx512/lanes.hpp"

#if ZP_X86_VECTOR

namespace zp::ZP_AVX512_NS {

inline constexpr i64 kLimbChunk = i64{1} << 30;

// An exact sum hi*2^64 + lo (hi, lo below 2^96).
struct WideSum {
    u128 lo;
    u128 hi;
};

struct LimbLanes {
    __m512i a0, a1, a2, a3;
};

// A += x*y by 32-bit limbs, xh the high halves of x (made once where x is broadcast).
ZP_AVX512_INLINE void add_limbs(LimbLanes& A, __m512i xv, __m512i xh, __m512i yv, __m512i low32) {
    const __m512i yh = _mm512_srli_epi64(yv, 32);
    const __m512i p00 = _mm512_mul_epu32(xv, yv);
    const __m512i m = _mm512_add_epi64(_mm512_mul_epu32(xv, yh), _mm512_mul_epu32(xh, yv));
    const __m512i p11 = _mm512_mul_epu32(xh, yh);
    A.a0 = _mm512_add_epi64(A.a0, _mm512_and_si512(p00, low32));
    A.a1 = _mm512_add_epi64(A.a1, _mm512_add_epi64(_mm512_srli_epi64(p00, 32), _mm512_and_si512(m, low32)));
    A.a2 = _mm512_add_epi64(A.a2, _mm512_add_epi64(_mm512_srli_epi64(m, 32), _mm512_and_si512(p11, low32)));
    A.a3 = _mm512_add_epi64(A.a3, _mm512_srli_epi64(p11, 32));
}
ZP_AVX512_INLINE void add_limbs(LimbLanes& A, __m512i xv, __m512i yv, __m512i low32) {
    add_limbs(A, xv, _mm512_srli_epi64(xv, 32), yv, low32);
}

// The exact value of limb lanes summed over the eight lanes.
ZP_AVX512_INLINE WideSum limb_total(const LimbLanes& A) {
    const Lanes l0 = lanes(A.a0), l1 = lanes(A.a1), l2 = lanes(A.a2), l3 = lanes(A.a3);
    u64 s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (int j = 0; j < 8; ++j) s0 += l0.w[j], s1 += l1.w[j], s2 += l2.w[j], s3 += l3.w[j];
    return WideSum{s0 + (static_cast<u128>(s1) << 32), s2 + (static_cast<u128>(s3) << 32)};
}

// The exact sum of x[t]*y[S*t], t = 0..n-1, for 0 <= n <= kLimbChunk.
template <int S>
ZP_AVX512 inline WideSum limb_chunk(const i64* x, const i64* y, i64 n) {
    const __m512i low32 = bc(0xffffffff);
    const __m512i z = _mm512_setzero_si512();
    LimbLanes A{z, z, z, z};
    i64 t = 0;
    for (; t + 16 <= n; t += 16) {
        add_limbs(A, load(x + t), load_y<S>(y, t), low32);
        add_limbs(A, load(x + t + 8), load_y<S>(y, t + 8), low32);
    }
    if (t + 8 <= n) {
        add_limbs(A, load(x + t), load_y<S>(y, t), low32);
        t += 8;
    }
    if (t < n) add_limbs(A, load_x_part(x, t, n - t), load_y_part<S>(y, t, n - t), low32);
    return limb_total(A);
}

// The sum modulo 2^128 (the unfolded accumulation's value).
template <int S>
ZP_AVX512 inline UnfoldedAcc limb_sum_unfolded(const i64* x, const i64* y, i64 n) {
    u128 v = 0;
    for (i64 t = 0; t < n; t += kLimbChunk) {
        const WideSum s = limb_chunk<S>(x + t, y + S * t, n - t < kLimbChunk ? n - t : kLimbChunk);
        v += s.lo + (s.hi << 64);
    }
    return UnfoldedAcc{v};
}

// The sum modulo p as a folded state, H < p.
template <int S>
ZP_AVX512 inline FoldedAcc limb_sum_folded(const i64* x, const i64* y, i64 n, u64 p) {
    u64 h = 0, l = 0;  // h*2^64 + l, h < p
    i64 t = 0;
    do {
        const WideSum s = limb_chunk<S>(x + t, y + S * t, n - t < kLimbChunk ? n - t : kLimbChunk);
        // (h + s.hi)*2^64 + l + s.lo: the new low word and a high part below 2^102.
        const u128 low = static_cast<u128>(l) + s.lo;
        const u128 high = s.hi + h + (low >> 64);
        l = static_cast<u64>(low);
        u64 h1 = static_cast<u64>(high >> 64), q;
        if (h1 >= p) h1 %= p;
        h = div_rem(h1, static_cast<u64>(high), p, &q);
        t += kLimbChunk;
    } while (t < n);
    return FoldedAcc{(static_cast<u128>(h) << 64) | l};
}

}  // namespace zp::ZP_AVX512_NS

#endif  // ZP_X86_VECTOR
