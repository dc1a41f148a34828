// AVX-512 kernels of the thin products: C[k] = (s[0]*x[k] + s[1]*x[k-1] + ... + s[NS-1]*x[k-NS+1])
// mod p for k = n-1 down to 0 (x[-NS+1..n-1] readable), one lane per coefficient, eight a pass
// top-down and the last partial pass with masked loads and stores. A pass reads x[k-NS+1..k+7]
// before it writes C[k..k+7], so C may be x itself (or lie apart from it). Every result is the
// residue in [0, p), the word the scalar loops write. The kernels also tell whether every x[k],
// 0 <= k < n, was below p (other words give unspecified results; the caller then takes the
// classical loops).
// The s[j] are residues; Shoup's quotients s'[j] are made by the caller:
//
// Word lanes, p <= 2^31 - 1: s' = floor(s*2^32/p): for x < 2^32, q = floor(x*s'/2^32) is
//   floor(s*x/p) or one less, so s*x - q*p (products below 2^62) lies in [0, 2p); the NS <= 8
//   terms sum below 16p < 2^35, brought into [0, p) by min(t, t - c) (unsigned) for c = 8p, 4p,
//   2p, p as the bound needs.
// IFMA lanes, p <= 2^50 - 1: s' = floor(s*2^52/p) < 2^52: for x < 2^52, q = hi52(x*s') is
//   floor(s*x/p) or one less; a pair of terms t = s0*x0 + s1*x1 - (q0 + q1)*p lies in [0, 4p),
//   below 2^52, so it is the low 52 bits of lo52(s0*x0) + lo52(s1*x1) - lo52((q0 + q1)*p). The
//   pairs (and a last single term, in [0, 2p)) sum below 16p < 2^54 and are corrected as above.
// Limb lanes, any p < 2^63: s' = floor(s*2^64/p): q = hi(x*s'), from four 32x32-bit products,
//   is floor(s*x/p) or one less for x < 2^64, so lo(s*x) - lo(q*p) (vpmullq, wrapping) lies in
//   [0, 2p), 2p < 2^64, corrected into [0, p) term by term, each sum of two corrected once more.
#pragma once

#include "simd/avx512/lanes.hpp"
#include "simd/avx512/linear_step.hpp"

#if ZP_X86_VECTOR

namespace zp::ZP_AVX512_NS {

// Runs row(x) -> C[k..k+7] over the passes, x[j] = x0[k-j..k-j+7]; whether every x0[k] < p.
template <int NS, class Row>
ZP_AVX512_INLINE bool thin_walk(const i64* x0, i64* C, i64 n, u64 p, Row row) {
    __m512i top = _mm512_setzero_si512(), x[NS];
    i64 k = n - 8;
    for (; k >= 0; k -= 8) {
        for (int j = 0; j < NS; ++j) x[j] = load(x0 + k - j);
        top = _mm512_max_epu64(top, x[0]);
        _mm512_storeu_si512(C + k, row(x));
    }
    const i64 r = k + 8;  // lanes 0..r-1 left
    if (r > 0) {
        const mask8 m = low_lanes(r);
        for (int j = 0; j < NS; ++j) x[j] = maskz_load(m, x0 - j);
        top = _mm512_max_epu64(top, x[0]);
        mask_store(C, m, row(x));
    }
    return _mm512_cmpge_epu64_mask(top, bc(p)) == 0;
}

// The same for IFMA rows (a function inlines only code of no more than its instruction set).
template <int NS, class Row>
ZP_AVX512_IFMA_INLINE bool thin_walk_ifma(const i64* x0, i64* C, i64 n, u64 p, Row row) {
    __m512i top = _mm512_setzero_si512(), x[NS];
    i64 k = n - 8;
    for (; k >= 0; k -= 8) {
        for (int j = 0; j < NS; ++j) x[j] = load(x0 + k - j);
        top = _mm512_max_epu64(top, x[0]);
        _mm512_storeu_si512(C + k, row(x));
    }
    const i64 r = k + 8;
    if (r > 0) {
        const mask8 m = low_lanes(r);
        for (int j = 0; j < NS; ++j) x[j] = maskz_load(m, x0 - j);
        top = _mm512_max_epu64(top, x[0]);
        mask_store(C, m, row(x));
    }
    return _mm512_cmpge_epu64_mask(top, bc(p)) == 0;
}

// t below c*p brought into [0, p) (c <= 16), unsigned lanes.
template <int kBound>
ZP_AVX512_INLINE __m512i correct_below(__m512i t, __m512i pv) {
    static_assert(kBound <= 16);
    if constexpr (kBound > 8) t = _mm512_min_epu64(t, _mm512_sub_epi64(t, _mm512_slli_epi64(pv, 3)));
    if constexpr (kBound > 4) t = _mm512_min_epu64(t, _mm512_sub_epi64(t, _mm512_slli_epi64(pv, 2)));
    if constexpr (kBound > 2) t = _mm512_min_epu64(t, _mm512_sub_epi64(t, _mm512_slli_epi64(pv, 1)));
    return correct(t, pv);
}

template <int NS>
ZP_AVX512 inline bool thin_word(const u64* s, const u64* sq, const i64* x0, i64* C, i64 n, u64 p) {
    const __m512i pv = bc(p);
    __m512i sv[NS], qv[NS];
    for (int j = 0; j < NS; ++j) sv[j] = bc(s[j]), qv[j] = bc(sq[j]);
    return thin_walk<NS>(x0, C, n, p, [&](const __m512i* x) ZP_AVX512_LAMBDA {
        __m512i t = _mm512_setzero_si512();
        for (int j = 0; j < NS; ++j) {
            const __m512i q = _mm512_srli_epi64(_mm512_mul_epu32(x[j], qv[j]), 32);
            t = _mm512_add_epi64(t, _mm512_sub_epi64(_mm512_mul_epu32(x[j], sv[j]), _mm512_mul_epu32(q, pv)));
        }
        return correct_below<2 * NS>(t, pv);
    });
}

template <int NS>
ZP_AVX512_IFMA inline bool thin_ifma(const u64* s, const u64* sq, const i64* x0, i64* C, i64 n, u64 p) {
    const __m512i pv = bc(p), m52 = bc((u64{1} << 52) - 1), z = _mm512_setzero_si512();
    __m512i sv[NS], qv[NS];
    for (int j = 0; j < NS; ++j) sv[j] = bc(s[j]), qv[j] = bc(sq[j]);
    return thin_walk_ifma<NS>(x0, C, n, p, [&](const __m512i* x) ZP_AVX512_IFMA_LAMBDA {
        __m512i t = z;
        int j = 0;
        for (; j + 2 <= NS; j += 2) {
            const __m512i q = madd52hi(madd52hi(z, x[j], qv[j]), x[j + 1], qv[j + 1]);
            const __m512i u = madd52lo(madd52lo(z, x[j], sv[j]), x[j + 1], sv[j + 1]);
            t = _mm512_add_epi64(t, _mm512_and_si512(_mm512_sub_epi64(u, madd52lo(z, q, pv)), m52));
        }
        if (j < NS) {
            const __m512i q = madd52hi(z, x[j], qv[j]);
            t = _mm512_add_epi64(t, _mm512_and_si512(_mm512_sub_epi64(madd52lo(z, x[j], sv[j]), madd52lo(z, q, pv)), m52));
        }
        return correct_below<2 * NS>(t, pv);
    });
}

template <int NS>
ZP_AVX512 inline bool thin_limbs(const u64* s, const u64* sq, const i64* x0, i64* C, i64 n, u64 p) {
    const __m512i pv = bc(p);
    __m512i sv[NS], qv[NS], qv_hi[NS];
    for (int j = 0; j < NS; ++j) sv[j] = bc(s[j]), qv[j] = bc(sq[j]), qv_hi[j] = bc(sq[j] >> 32);
    return thin_walk<NS>(x0, C, n, p, [&](const __m512i* x) ZP_AVX512_LAMBDA {
        __m512i t = _mm512_setzero_si512();
        for (int j = 0; j < NS; ++j) {
            const __m512i q = mul_high(x[j], qv[j], qv_hi[j]);
            const __m512i r = correct(_mm512_sub_epi64(_mm512_mullo_epi64(x[j], sv[j]), _mm512_mullo_epi64(q, pv)), pv);
            t = j == 0 ? r : correct(_mm512_add_epi64(t, r), pv);
        }
        return t;
    });
}

}  // namespace zp::ZP_AVX512_NS

#endif  // ZP_X86_VECTOR
