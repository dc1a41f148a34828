// AVX-512 sums of products for p <= 2^50 - 1 by exact double-precision products (FMA), eight
// lanes: the kernel for processors without IFMA (simd/avx512/sum_ifma.hpp).
//
// A residue below 2^50 becomes a double exactly (its bits ORed into those of 2^52, minus 2^52).
// For x, y < 2^50 the product splits exactly as x*y = m*2^51 + e:
//   h = fma(x, y, 2^103): x*y + 2^103 lies in [2^103, 2^103 + 2^100), where the doubles are the
//       multiples of 2^51; so h = 2^103 + m*2^51, 0 <= m <= 2^49, and bits(h) = bits(2^103) + m;
//   u = 2^103 - h = -m*2^51, exact;
//   l = fma(x, y, u + 1.5*2^52) = e + 1.5*2^52 with |e| < 2^51: an integer in (2^52, 2^53),
//       exact, and bits(l) = bits(1.5*2^52) + e.
// Each result is exact or the only double next to its exact value within 2^51, so the split holds
// whatever rounding direction the host has set.
//
// Lanes add the raw bit patterns of h and l (wrapping). A lane that took c blocks holds
// sum m = H - c*bits(2^103) in [0, c*2^49] and sum e = L - c*bits(1.5*2^52) in (-c*2^51, c*2^51);
// summed over the eight lanes, m < 8c*2^49 and |e| < 8c*2^51 fit a signed word while c <= 2^9,
// so the terms are taken in chunks of 8*2^9, each chunk turned into its exact value m*2^51 + e
// (below 2^113) and added into a two-word sum whose high word is then reduced below p.
// Lanes of a partial block multiply zeros (m = e = 0). Only "inexact" can be raised.
#pragma once

#include "field/accumulators.hpp"
#include "simd/avx512/lanes.hpp"

#if ZP_X86_VECTOR

namespace zp::ZP_AVX512_NS {

inline constexpr u64 kBits2p103 = 0x4660000000000000;  // 2^103
inline constexpr u64 kBits3p51 = 0x4338000000000000;   // 1.5 * 2^52
inline constexpr u64 kBits2p52 = 0x4330000000000000;   // 2^52
inline constexpr i64 kFmaChunk = 8 << 9;               // terms per chunk: 2^9 blocks per lane

struct FmaConstants {
    __m512i b52;   // bits of 2^52
    __m512d d52;   // 2^52
    __m512d c103;  // 2^103
    __m512d k;     // 1.5 * 2^52
};

ZP_AVX512_INLINE FmaConstants fma_constants() {
    return FmaConstants{_mm512_set1_epi64(static_cast<i64>(kBits2p52)), _mm512_set1_pd(0x1p52), _mm512_set1_pd(0x1p103),
                        _mm512_set1_pd(0x1.8p52)};
}

// A block of words below 2^52 as doubles.
ZP_AVX512_INLINE __m512d to_double(__m512i v, const FmaConstants& K) {
    return _mm512_sub_pd(_mm512_castsi512_pd(_mm512_or_si512(v, K.b52)), K.d52);
}

// Adds the split product of x and y into the bit-pattern lanes.
ZP_AVX512_INLINE void add_split(__m512i& hs, __m512i& ls, __m512d xd, __m512d yd, const FmaConstants& K) {
    const __m512d h = fmadd(xd, yd, K.c103);
    const __m512d l = fmadd(xd, yd, _mm512_add_pd(_mm512_sub_pd(K.c103, h), K.k));
    hs = _mm512_add_epi64(hs, _mm512_castpd_si512(h));
    ls = _mm512_add_epi64(ls, _mm512_castpd_si512(l));
}
ZP_AVX512_INLINE void add_block(__m512i& hs, __m512i& ls, __m512i xv, __m512i yv, const FmaConstants& K) {
    add_split(hs, ls, to_double(xv, K), to_double(yv, K), K);
}

// sum x[t]*y[S*t], t = 0..n-1, for residues below 2^50 modulo a prime p: a folded state, H < p.
template <int S>
ZP_AVX512 inline FoldedAcc fma_sum(const i64* x, const i64* y, i64 n, u64 p) {
    const FmaConstants K = fma_constants();
    u128 sum = 0;
    i64 t = 0;
    while (t < n) {
        const i64 end = n - t > kFmaChunk ? t + kFmaChunk : n;
        const u64 blocks = static_cast<u64>(end - t + 7) / 8;
        __m512i h0 = _mm512_setzero_si512(), l0 = h0, h1 = h0, l1 = h0;
        for (; t + 32 <= end; t += 32) {
            add_block(h0, l0, load(x + t), load_y<S>(y, t), K);
            add_block(h1, l1, load(x + t + 8), load_y<S>(y, t + 8), K);
            add_block(h0, l0, load(x + t + 16), load_y<S>(y, t + 16), K);
            add_block(h1, l1, load(x + t + 24), load_y<S>(y, t + 24), K);
        }
        for (; t + 8 <= end; t += 8) add_block(h0, l0, load(x + t), load_y<S>(y, t), K);
        if (t < end) {  // the partial block, at the very end
            add_block(h1, l1, load_x_part(x, t, end - t), load_y_part<S>(y, t, end - t), K);
            t = end;
        }
        const Lanes hs = lanes(_mm512_add_epi64(h0, h1)), ls = lanes(_mm512_add_epi64(l0, l1));
        u64 hsum = 0, lsum = 0;
        for (int j = 0; j < 8; ++j) hsum += hs.w[j], lsum += ls.w[j];
        // Every lane took `blocks` products: 8*blocks in all.
        const u64 m = hsum - 8 * blocks * kBits2p103;
        const i64 e = static_cast<i64>(lsum - 8 * blocks * kBits3p51);
        sum += (static_cast<u128>(m) << 51) + static_cast<u128>(static_cast<__int128>(e));  // the chunk's exact sum
        u64 hi = static_cast<u64>(sum >> 64);
        if (hi >= p) hi %= p;
        sum = (static_cast<u128>(hi) << 64) | static_cast<u64>(sum);
    }
    return FoldedAcc{sum};
}

}  // namespace zp::ZP_AVX512_NS

#endif  // ZP_X86_VECTOR
