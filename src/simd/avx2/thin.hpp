// AVX2 kernel of the thin products (as simd/avx512/thin.hpp, four lanes): C[k] = (s[0]*x[k] + ...
// + s[NS-1]*x[k-NS+1]) mod p for k = n-1 down to 0, top-down passes that read x[k-NS+1..k+3]
// before writing C[k..k+3] (C may be x), the last partial pass masked. Whether every x[k],
// 0 <= k < n, was a residue (other words give unspecified results).
//
// The lanes are those of the linear-quotient step (simd/avx2/linear_step.hpp), one to four terms:
// word lanes below 2^31 (each sum of two residues corrected in 32-bit lanes), FMA lanes below
// 2^50 (the exact terms summed, then reduced once), limb lanes for any p.
#pragma once

#include "simd/avx2/lanes.hpp"
#include "simd/avx2/linear_step.hpp"

#if ZP_X86_VECTOR

namespace zp::avx2 {

// Runs row(x) -> C[k..k+3] over the passes, x[j] = x0[k-j..k-j+3]; whether every x0[k] lies in
// [0, p) (as signed words: not below zero, not above p - 1).
template <int NS, class Row>
ZP_AVX2_INLINE bool thin_walk(const i64* x0, i64* C, i64 n, u64 p, Row row) {
    const __m256i pm1 = bc(p - 1), zero = _mm256_setzero_si256();
    __m256i bad = zero, x[NS];
    const auto check = [&]() ZP_AVX2_LAMBDA {
        bad = _mm256_or_si256(bad, _mm256_or_si256(_mm256_cmpgt_epi64(x[0], pm1), _mm256_cmpgt_epi64(zero, x[0])));
    };
    i64 k = n - 4;
    for (; k >= 0; k -= 4) {
        for (int j = 0; j < NS; ++j) x[j] = load(x0 + k - j);
        check();
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(C + k), row(x));
    }
    const i64 r = k + 4;  // lanes 0..r-1 left
    if (r > 0) {
        const __m256i m = load(kMaskTable + 8 - r);
        for (int j = 0; j < NS; ++j) x[j] = _mm256_maskload_epi64(reinterpret_cast<const long long*>(x0 - j), m);
        check();  // masked-off lanes load 0, a residue
        _mm256_maskstore_epi64(reinterpret_cast<long long*>(C), m, row(x));
    }
    return _mm256_testz_si256(bad, bad) != 0;
}

// Word lanes (p <= 2^31 - 1), sq[j] = floor(s[j]*2^32/p).
template <int NS>
ZP_AVX2 inline bool thin_word(const u64* s, const u64* sq, const i64* x0, i64* C, i64 n, u64 p) {
    const __m256i pv = bc(p);
    __m256i sv[NS], qv[NS];
    for (int j = 0; j < NS; ++j) sv[j] = bc(s[j]), qv[j] = bc(sq[j]);
    return thin_walk<NS>(x0, C, n, p, [&](const __m256i* x) ZP_AVX2_LAMBDA {
        __m256i t = shoup_word(x[0], sv[0], qv[0], pv);
        for (int j = 1; j < NS; ++j) {
            const __m256i u = _mm256_add_epi64(t, shoup_word(x[j], sv[j], qv[j], pv));
            t = _mm256_min_epu32(u, _mm256_sub_epi64(u, pv));
        }
        return t;
    });
}

// FMA lanes (p <= 2^50 - 1; sq unused): each term s*x - q*p exact in [-p, p] (fma_product), their
// sum s' (NS <= 8) at most 8p < 2^53 in magnitude, exact; q' = round(s'/p) leaves s' - q'*p in (-p, p), and
// one correction gives [0, p).
template <int NS>
ZP_AVX2 inline bool thin_fma(const u64* s, const u64*, const i64* x0, i64* C, i64 n, u64 p) {
    const double pd = static_cast<double>(p);
    const LinearFma K{_mm256_set1_pd(pd), _mm256_set1_pd(1.0 / pd)};
    __m256d sd[NS], sqd[NS];
    for (int j = 0; j < NS; ++j) {
        sd[j] = _mm256_set1_pd(static_cast<double>(s[j]));
        sqd[j] = _mm256_set1_pd(static_cast<double>(s[j]) / pd);
    }
    return thin_walk<NS>(x0, C, n, p, [&](const __m256i* x) ZP_AVX2_LAMBDA {
        __m256d t = fma_product(to_double(x[0]), sd[0], sqd[0], K);
        for (int j = 1; j < NS; ++j) t = _mm256_add_pd(t, fma_product(to_double(x[j]), sd[j], sqd[j], K));
        const __m256d q = round_nearest(_mm256_mul_pd(t, K.pinv));
        return to_word(add_where_negative(_mm256_fnmadd_pd(q, K.p, t), K.p));
    });
}

// Limb lanes (any p < 2^63), sq[j] = floor(s[j]*2^64/p): each term brought into [0, p), each sum
// of two corrected once more.
template <int NS>
ZP_AVX2 inline bool thin_limbs(const u64* s, const u64* sq, const i64* x0, i64* C, i64 n, u64 p) {
    const __m256i pv = bc(p), p_hi = bc(p >> 32);
    __m256i sv[NS], sv_hi[NS], qv[NS], qv_hi[NS];
    for (int j = 0; j < NS; ++j) sv[j] = bc(s[j]), sv_hi[j] = bc(s[j] >> 32), qv[j] = bc(sq[j]), qv_hi[j] = bc(sq[j] >> 32);
    return thin_walk<NS>(x0, C, n, p, [&](const __m256i* x) ZP_AVX2_LAMBDA {
        __m256i t = shoup_limbs(x[0], sv[0], sv_hi[0], qv[0], qv_hi[0], pv, p_hi);
        for (int j = 1; j < NS; ++j) t = correct(add64(t, shoup_limbs(x[j], sv[j], sv_hi[j], qv[j], qv_hi[j], pv, p_hi)), pv);
        return t;
    });
}

}  // namespace zp::avx2

#endif  // ZP_X86_VECTOR
