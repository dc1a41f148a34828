// AVX-512 sums of products for p <= 2^31 - 1: the word accumulation in eight 64-bit lanes, one
// vpmuludq (eight 32x32 -> 64-bit products) per block of eight terms.
//
// Each lane holds a value in [0, P), P = p*2^32 < 2^63, congruent modulo p to minus the sum of
// the products it took (the word accumulation of field/accumulators.hpp, lane by lane).
// Bound: residues are below 2^31, so their low 32 bits are the whole value; a product is below
// (p-1)^2 < 2^62 and a pair below 2(p-1)^2 < P. Subtracting a pair from a lane in [0, P) lands in
// (-P, P); as an unsigned word a negative t is at least 2^64 - P > 2^63 while t + P is below P,
// and a t >= 0 is below t + P < 2^64: so min(t, t + P) unsigned is the lane back in [0, P). Two
// lanes in [0, P) merge as a + b - P in [-P, P), folded the same way. Lanes of a partial block
// multiply zeros. The terms before x reaches a 64-byte boundary go first, as a partial block.
#pragma once

#include "field/accumulators.hpp"
#include "simd/avx512/lanes.hpp"

#if ZP_X86_VECTOR

namespace zp::ZP_AVX512_NS {

// (-P, P) -> [0, P).
ZP_AVX512_INLINE __m512i fold_word(__m512i t, __m512i P) { return _mm512_min_epu64(t, _mm512_add_epi64(t, P)); }

ZP_AVX512_INLINE __m512i merge_word(__m512i a, __m512i b, __m512i P) {
    return fold_word(_mm512_sub_epi64(_mm512_add_epi64(a, b), P), P);
}

// The residues of P - t for lanes t in [0, P) (the word states of blocks, reduced in the lanes:
// eight scalar reductions cost more than a short block's products). With u = P - t in (0, P]
// (below 2^63) and k = floor(u / p) <= 2^32: u becomes a double as uh*2^32 + ul (both halves
// exact, one rounding), and q = fma(u, inv, 1.5*2^52) with inv = 1/p rounded rounds u/p (to
// within 2^-19: three roundings of relative size at most 2^-52 each, in any rounding direction)
// to an integer q in [k - 1, k + 2], read from the bits above 1.5*2^52. So u - q*p (wrapping;
// q*p < 2^64) lies in [-2p, 2p), and adding 2p, then min(r, r - 2p) and min(r, r - p) unsigned
// bring it to [0, p): the exact residue, whatever the rounding.
ZP_AVX512_INLINE __m512i reduce_negated_words(__m512i t, __m512i vP, u64 p) {
    const __m512i b52 = bc(0x4330000000000000), vp = bc(p), twop = bc(2 * p);
    const __m512d d52 = _mm512_set1_pd(0x1p52), k = _mm512_set1_pd(0x1.8p52);
    const __m512i u = _mm512_sub_epi64(vP, t);
    const __m512d uh = _mm512_sub_pd(_mm512_castsi512_pd(_mm512_or_si512(_mm512_srli_epi64(u, 32), b52)), d52);
    const __m512d ul = _mm512_sub_pd(_mm512_castsi512_pd(_mm512_or_si512(_mm512_and_si512(u, bc(0xffffffff)), b52)), d52);
    const __m512d ud = fmadd(uh, _mm512_set1_pd(0x1p32), ul);
    const __m512i q = _mm512_sub_epi64(_mm512_castpd_si512(fmadd(ud, _mm512_set1_pd(1.0 / static_cast<double>(p)), k)),
                                       bc(0x4338000000000000));
    __m512i r = _mm512_add_epi64(_mm512_sub_epi64(u, _mm512_mullo_epi64(q, vp)), twop);
    r = _mm512_min_epu64(r, _mm512_sub_epi64(r, twop));
    return _mm512_min_epu64(r, _mm512_sub_epi64(r, vp));
}

// Word lanes without folds (the product blocks and the tiny products): a lane is any word
// congruent modulo p to its sum. Up to four products of residues (below 4(p-1)^2 < 2^64) are
// summed first, then added with add_carry: where the addition wraps (the result is then below
// s < 2^64 - 2^34) R = 2^64 mod p (any R <= p congruent to it: below 2^31) is added back,
// which cannot wrap again.
ZP_AVX512_INLINE __m512i add_carry(__m512i acc, __m512i s, __m512i R) {
    const __m512i t = _mm512_add_epi64(acc, s);
    return _mm512_mask_add_epi64(t, _mm512_cmplt_epu64_mask(t, s), t, R);
}

// Such a lane u in [0, 2^64) to [0, P), P = p*2^32: u = uh*2^32 + ul becomes uh*c32 + ul with
// c32 = 2^32 mod p (or any c32 <= p congruent to it), below (2^32 - 1)p + 2^32 <= P + 2^32 <= 2P,
// then min(x, x - P) unsigned.
ZP_AVX512_INLINE __m512i scaled_word(__m512i u, __m512i c32, __m512i vP) {
    const __m512i x = _mm512_add_epi64(_mm512_mul_epu32(_mm512_srli_epi64(u, 32), c32), _mm512_and_si512(u, bc(0xffffffff)));
    return _mm512_min_epu64(x, _mm512_sub_epi64(x, vP));
}

// The residues of two such lanes' sum (reduce_negated_words of P - (a + b folded to [0, P)),
// which takes P itself, the state of a zero sum, as well).
ZP_AVX512_INLINE __m512i reduce_carry_words(__m512i a, __m512i b, __m512i c32, __m512i vP, u64 p) {
    __m512i u = _mm512_add_epi64(scaled_word(a, c32, vP), scaled_word(b, c32, vP));  // below 2P < 2^64
    u = _mm512_min_epu64(u, _mm512_sub_epi64(u, vP));
    return reduce_negated_words(_mm512_sub_epi64(vP, u), vP, p);
}

// The lane state less the two blocks of terms t..t+15.
template <int S>
ZP_AVX512_INLINE __m512i sub_pair(__m512i acc, const i64* x, const i64* y, i64 t, __m512i P) {
    const __m512i s = _mm512_add_epi64(_mm512_mul_epu32(load(x + t), load_y<S>(y, t)),
                                       _mm512_mul_epu32(load(x + t + 8), load_y<S>(y, t + 8)));
    return fold_word(_mm512_sub_epi64(acc, s), P);
}

// -sum x[t]*y[S*t], t = 0..n-1, as a word state in [0, P), P = WordAcc::scale(p). Any n >= 0.
template <int S>
ZP_AVX512 inline WordAcc word_sum(const i64* x, const i64* y, i64 n, i64 P) {
    const __m512i vP = _mm512_set1_epi64(P);
    __m512i a = _mm512_setzero_si512(), b = a, c = a, d = a;
    i64 t = head_terms(x, n);  // one product per lane
    if (t > 0) c = fold_word(_mm512_sub_epi64(c, _mm512_mul_epu32(load_x_part(x, 0, t), load_y_part<S>(y, 0, t))), vP);
    for (; t + 64 <= n; t += 64) {  // four independent lane chains
        a = sub_pair<S>(a, x, y, t, vP);
        b = sub_pair<S>(b, x, y, t + 16, vP);
        c = sub_pair<S>(c, x, y, t + 32, vP);
        d = sub_pair<S>(d, x, y, t + 48, vP);
    }
    for (; t + 16 <= n; t += 16) a = sub_pair<S>(a, x, y, t, vP);
    if (t + 8 <= n) {  // one product per lane
        b = fold_word(_mm512_sub_epi64(b, _mm512_mul_epu32(load(x + t), load_y<S>(y, t))), vP);
        t += 8;
    }
    if (t < n) {
        const i64 r = n - t;
        d = fold_word(_mm512_sub_epi64(d, _mm512_mul_epu32(load_x_part(x, t, r), load_y_part<S>(y, t, r))), vP);
    }
    a = merge_word(merge_word(a, b, vP), merge_word(c, d, vP), vP);
    const Lanes l = lanes(a);
    WordAcc w{static_cast<i64>(l.w[0])};
    for (int k = 1; k < 8; ++k) w.merge(WordAcc{static_cast<i64>(l.w[k])}, P);
    return w;
}

}  // namespace zp::ZP_AVX512_NS

#endif  // ZP_X86_VECTOR
