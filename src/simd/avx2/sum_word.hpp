// AVX2 sums of products for p <= 2^31 - 1: the word accumulation in four 64-bit lanes, one
// vpmuludq (four 32x32 -> 64-bit products) per block of four terms.
//
// Each lane holds a value in [0, P), P = p*2^32 < 2^63, congruent modulo p to minus the sum of
// the products it took (the word accumulation of field/accumulators.hpp, lane by lane).
// Bound: residues are below 2^31, so their low 32 bits are the whole value; a product is below
// (p-1)^2 < 2^62 and a pair below 2(p-1)^2 < P (2p^2 <= p*2^32). Subtracting a pair from a lane in
// [0, P) lands in (-P, P), and adding P where the sign bit is set (one blend on the sign) brings it
// back to [0, P). Two lanes in [0, P) merge as a + b - P in [-P, P), folded the same way. Lanes of
// a partial block multiply zeros.
#pragma once

#include "field/accumulators.hpp"
#include "simd/avx2/lanes.hpp"

#if ZP_X86_VECTOR

namespace zp::avx2 {

// (-P, P) -> [0, P): t + P where t is negative.
ZP_AVX2_INLINE __m256i fold_word(__m256i t, __m256i P) {
    const __m256d td = _mm256_castsi256_pd(t);
    return _mm256_castpd_si256(_mm256_blendv_pd(td, _mm256_castsi256_pd(_mm256_add_epi64(t, P)), td));
}

ZP_AVX2_INLINE __m256i merge_word(__m256i a, __m256i b, __m256i P) {
    return fold_word(_mm256_sub_epi64(_mm256_add_epi64(a, b), P), P);
}

// The lane state less the two blocks of terms t..t+7.
template <int S>
ZP_AVX2_INLINE __m256i sub_pair(__m256i acc, const i64* x, const i64* y, i64 t, __m256i P) {
    const __m256i s = _mm256_add_epi64(_mm256_mul_epu32(load(x + t), load_y<S>(y, t)),
                                       _mm256_mul_epu32(load(x + t + 4), load_y<S>(y, t + 4)));
    return fold_word(_mm256_sub_epi64(acc, s), P);
}

// -sum x[t]*y[S*t], t = 0..n-1, as a word state in [0, P), P = WordAcc::scale(p). Any n >= 0.
template <int S>
ZP_AVX2 inline WordAcc word_sum(const i64* x, const i64* y, i64 n, i64 P) {
    const __m256i vP = _mm256_set1_epi64x(P);
    __m256i a = _mm256_setzero_si256(), b = a, c = a, d = a;
    i64 t = 0;
    for (; t + 32 <= n; t += 32) {  // four independent lanes chains
        a = sub_pair<S>(a, x, y, t, vP);
        b = sub_pair<S>(b, x, y, t + 8, vP);
        c = sub_pair<S>(c, x, y, t + 16, vP);
        d = sub_pair<S>(d, x, y, t + 24, vP);
    }
    for (; t + 8 <= n; t += 8) a = sub_pair<S>(a, x, y, t, vP);
    if (t + 4 <= n) {  // one product per lane
        b = fold_word(_mm256_sub_epi64(b, _mm256_mul_epu32(load(x + t), load_y<S>(y, t))), vP);
        t += 4;
    }
    if (t < n) {
        const i64 r = n - t;
        c = fold_word(_mm256_sub_epi64(c, _mm256_mul_epu32(load_x_part(x, t, r), load_y_part<S>(y, t, r))), vP);
    }
    a = merge_word(merge_word(a, b, vP), merge_word(c, d, vP), vP);
    const Lanes l = lanes(a);
    WordAcc w{static_cast<i64>(l.w[0])};
    for (int k = 1; k < 4; ++k) w.merge(WordAcc{static_cast<i64>(l.w[k])}, P);
    return w;
}

}  // namespace zp::avx2

#endif  // ZP_X86_VECTOR
