// AVX2 kernel of the thin products (as simd/avx512/thin.hpp, four lanes): C[k] = (s[0]*x[k] + ...
// + s[NS-1]*x[k-NS+1]) mod p for k = n-1 down to 0, top-down passes that read x[k-NS+1..k+3]
// before writing C[k..k+3] (C may be x), the last partial pass masked. Whether every x[k],
// 0 <= k < n, was a residue (other words give unspecified results).
//
// Word lanes, p <= 2^31 - 1, s' = floor(s*2^32/p): for x < 2^32, s*x - floor(x*s'/2^32)*p lies in
// [0, 2p), 2p < 2^32, and min(r, r - p) in 32-bit unsigned lanes (r - p wraps above r when r < p)
// brings it into [0, p); each sum of two residues likewise.
#pragma once

#include "simd/avx2/lanes.hpp"
#include "simd/avx2/linear_step.hpp"

#if ZP_X86_VECTOR

namespace zp::avx2 {

template <int NS>
ZP_AVX2 inline bool thin_word(const u64* s, const u64* sq, const i64* x0, i64* C, i64 n, u64 p) {
    const __m256i pv = bc(p), pm1 = bc(p - 1), zero = _mm256_setzero_si256();
    __m256i sv[NS], qv[NS], x[NS];
    for (int j = 0; j < NS; ++j) sv[j] = bc(s[j]), qv[j] = bc(sq[j]);
    // Words outside [0, p) as signed words: below zero or above p - 1.
    __m256i bad = zero;
    const auto row = [&]() __attribute__((target("avx2,fma"), always_inline)) {
        bad = _mm256_or_si256(bad, _mm256_or_si256(_mm256_cmpgt_epi64(x[0], pm1), _mm256_cmpgt_epi64(zero, x[0])));
        __m256i t = zero;
        for (int j = 0; j < NS; ++j) {
            const __m256i r = word_product(x[j], sv[j], qv[j], pv);
            t = j == 0 ? r : _mm256_min_epu32(_mm256_add_epi64(t, r), _mm256_sub_epi64(_mm256_add_epi64(t, r), pv));
        }
        return t;
    };
    i64 k = n - 4;
    for (; k >= 0; k -= 4) {
        for (int j = 0; j < NS; ++j) x[j] = load(x0 + k - j);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(C + k), row());
    }
    const i64 r = k + 4;  // lanes 0..r-1 left
    if (r > 0) {
        const __m256i m = load(kMaskTable + 8 - r);
        for (int j = 0; j < NS; ++j) x[j] = _mm256_maskload_epi64(reinterpret_cast<const long long*>(x0 - j), m);
        const __m256i t = row();
        _mm256_maskstore_epi64(reinterpret_cast<long long*>(C), m, t);  // masked-off lanes load 0: canonical
    }
    return _mm256_testz_si256(bad, bad) != 0;
}

}  // namespace zp::avx2

#endif  // ZP_X86_VECTOR
