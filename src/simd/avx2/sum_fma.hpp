// AVX2 sums of products for p <= 2^50 - 1 by exact double-precision products (FMA), four lanes.
//
// A residue below 2^50 becomes a double exactly (its bits ORed into those of 2^52, minus 2^52).
// For x, y < 2^50 the product splits exactly as x*y = m*2^51 + e:
//   h = fma(x, y, 2^103): x*y + 2^103 lies in [2^103, 2^103 + 2^100), where the doubles are the
//       multiples of 2^51; so h = 2^103 + m*2^51, 0 <= m <= 2^49, and bits(h) = bits(2^103) + m;
//   u = 2^103 - h = -m*2^51, exact;
//   l = fma(x, y, u + 1.5*2^52) = e + 1.5*2^52 with |e| < 2^51: an integer in (2^52, 2^53),
//       exact, and bits(l) = bits(1.5*2^52) + e.
// Each result is exact or the only double next to its exact value within 2^51, so the split holds
// whatever rounding direction the host has set (m is x*y / 2^51 rounded some way, |e| < 2^51).
//
// Lanes add the raw bit patterns of h and l (wrapping). A lane that took c blocks holds
// sum m = H - c*bits(2^103) in [0, c*2^49] and sum e = L - c*bits(1.5*2^52) in (-c*2^51, c*2^51);
// summed over the four lanes, m < 4c*2^49 and |e| < 4c*2^51 fit a signed word while c <= 2^10,
// so the terms are taken in chunks of 4*2^10, each chunk turned into its exact value m*2^51 + e
// (below 2^112) and added into a two-word sum whose high word is then reduced below p.
// Lanes of a partial block multiply zeros (m = e = 0). Floating-point exceptions: only
// "inexact" can be raised (no value leaves [0, 2^105), none is a NaN).
#pragma once

#include "field/accumulators.hpp"
#include "simd/avx2/lanes.hpp"

#if ZP_X86_VECTOR

namespace zp::avx2 {

inline constexpr u64 kBits2p103 = 0x4660000000000000;   // 2^103
inline constexpr u64 kBits3p51 = 0x4338000000000000;    // 1.5 * 2^52
inline constexpr u64 kBits2p52 = 0x4330000000000000;    // 2^52
inline constexpr i64 kFmaChunk = 4 << 10;               // terms per chunk: 2^10 blocks per lane

struct FmaConstants {
    __m256i b52;   // bits of 2^52
    __m256d d52;   // 2^52
    __m256d c103;  // 2^103
    __m256d k;     // 1.5 * 2^52
};

// A block of residues below 2^52 as doubles.
ZP_AVX2_INLINE __m256d to_double(__m256i v, const FmaConstants& K) {
    return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(v, K.b52)), K.d52);
}

// Adds the split products of one block into the bit-pattern lanes.
ZP_AVX2_INLINE void add_block(__m256i& hs, __m256i& ls, __m256i xv, __m256i yv, const FmaConstants& K) {
    const __m256d xd = to_double(xv, K), yd = to_double(yv, K);
    const __m256d h = _mm256_fmadd_pd(xd, yd, K.c103);
    const __m256d l = _mm256_fmadd_pd(xd, yd, _mm256_add_pd(_mm256_sub_pd(K.c103, h), K.k));
    hs = _mm256_add_epi64(hs, _mm256_castpd_si256(h));
    ls = _mm256_add_epi64(ls, _mm256_castpd_si256(l));
}

// sum x[t]*y[S*t], t = 0..n-1, for residues below 2^50 modulo a prime p: a folded state, H < p.
template <int S>
ZP_AVX2 inline FoldedAcc fma_sum(const i64* x, const i64* y, i64 n, u64 p) {
    const FmaConstants K{_mm256_set1_epi64x(static_cast<i64>(kBits2p52)), _mm256_set1_pd(0x1p52),
                         _mm256_set1_pd(0x1p103), _mm256_set1_pd(0x1.8p52)};
    u128 sum = 0;
    i64 t = 0;
    while (t < n) {
        const i64 end = n - t > kFmaChunk ? t + kFmaChunk : n;
        const u64 blocks = static_cast<u64>(end - t + 3) / 4;
        __m256i h0 = _mm256_setzero_si256(), l0 = h0, h1 = h0, l1 = h0;
        for (; t + 16 <= end; t += 16) {
            add_block(h0, l0, load(x + t), load_y<S>(y, t), K);
            add_block(h1, l1, load(x + t + 4), load_y<S>(y, t + 4), K);
            add_block(h0, l0, load(x + t + 8), load_y<S>(y, t + 8), K);
            add_block(h1, l1, load(x + t + 12), load_y<S>(y, t + 12), K);
        }
        for (; t + 4 <= end; t += 4) add_block(h0, l0, load(x + t), load_y<S>(y, t), K);
        if (t < end) {  // the partial block, at the very end
            add_block(h1, l1, load_x_part(x, t, end - t), load_y_part<S>(y, t, end - t), K);
            t = end;
        }
        // Both bit-pattern sums over all lanes: [h, l] in the low two words.
        h0 = _mm256_add_epi64(h0, h1);
        l0 = _mm256_add_epi64(l0, l1);
        const __m256i hl = _mm256_add_epi64(_mm256_unpacklo_epi64(h0, l0), _mm256_unpackhi_epi64(h0, l0));
        const __m128i both = _mm_add_epi64(_mm256_castsi256_si128(hl), _mm256_extracti128_si256(hl, 1));
        // Every lane took `blocks` products: 4*blocks in all.
        const u64 m = static_cast<u64>(_mm_cvtsi128_si64(both)) - 4 * blocks * kBits2p103;
        const i64 e = static_cast<i64>(static_cast<u64>(_mm_extract_epi64(both, 1)) - 4 * blocks * kBits3p51);
        sum += (static_cast<u128>(m) << 51) + static_cast<u128>(static_cast<__int128>(e));  // the chunk's exact sum
        u64 hi = static_cast<u64>(sum >> 64);
        if (hi >= p) hi %= p;
        sum = (static_cast<u128>(hi) << 64) | static_cast<u64>(sum);
    }
    return FoldedAcc{sum};
}

}  // namespace zp::avx2

#endif  // ZP_X86_VECTOR
