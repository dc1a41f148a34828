// Loads for the AVX2 sum-of-products kernels: four 64-bit coefficients per 256-bit vector.
//
// The kernels sum x[t] * y[S*t] (see kernels/sums.hpp). The x block of term t is
// x[t..t+3] in lane order; the y block is the same for S = +1 and, for S = -1, the four words
// y[-t], y[-t-1], y[-t-2], y[-t-3] reversed into lane order. A sum of n terms takes n / 4 whole
// blocks and, when n is not a multiple of four, one partial block read with masked loads: lanes
// past the last term are zero and their memory is not touched (a masked-off lane never faults),
// so a kernel reads exactly the words x[0..n-1] and y[S*0..S*(n-1)] and nothing around them.
#pragma once

#include "simd/cpu.hpp"

#if ZP_X86_VECTOR
#include "simd/intrinsics.hpp"

#include <cstdint>

#include "field/residue.hpp"

// Code generated for AVX2 and FMA, reached only through the run-time dispatch.
#define ZP_AVX2 __attribute__((target("avx2,fma")))
#define ZP_AVX2_INLINE __attribute__((target("avx2,fma"), always_inline)) inline
// A lambda's body is a function of its own: it takes the target too.
#define ZP_AVX2_LAMBDA __attribute__((target("avx2,fma"), always_inline))

namespace zp::avx2 {

// The lane masks of partial blocks: 8 - r.. gives lanes [0, r), r.. gives lanes [4 - r, 4).
alignas(32) inline constexpr i64 kMaskTable[12] = {0, 0, 0, 0, -1, -1, -1, -1, 0, 0, 0, 0};

ZP_AVX2_INLINE __m256i bc(u64 v) { return _mm256_set1_epi64x(static_cast<i64>(v)); }

ZP_AVX2_INLINE __m256i load(const i64* q) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q)); }

// q[0], q[-1], q[-2], q[-3]: two 128-bit loads placed crosswise and the words swapped inside each
// half (cheaper on Zen 3 than one load and a full cross-lane permutation).
ZP_AVX2_INLINE __m256i load_reversed(const i64* q) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q - 1));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q - 3));
    const __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    return _mm256_shuffle_epi32(v, 0x4E);
}

// The y block of term t.
template <int S>
ZP_AVX2_INLINE __m256i load_y(const i64* y, i64 t) {
    if constexpr (S == 1) {
        return load(y + t);
    } else {
        return load_reversed(y - t);
    }
}

// x[t..t+r-1] in lanes [0, r), zeros above; 1 <= r <= 3.
ZP_AVX2_INLINE __m256i load_x_part(const i64* x, i64 t, i64 r) {
    const __m256i m = load(kMaskTable + 8 - r);
    return _mm256_maskload_epi64(reinterpret_cast<const long long*>(x + t), m);
}

// The first r words of the y block of term t in lanes [0, r), zeros above; 1 <= r <= 3.
template <int S>
ZP_AVX2_INLINE __m256i load_y_part(const i64* y, i64 t, i64 r) {
    if constexpr (S == 1) {
        return load_x_part(y, t, r);
    } else {
        // The block y[-t-3..-t] in memory order holds the r terms in its top lanes.
        // The block starts below the last term: its address is formed as an integer, not by
        // pointer arithmetic outside the array.
        const __m256i m = load(kMaskTable + r);
        const auto base = reinterpret_cast<std::uintptr_t>(y) - static_cast<std::uintptr_t>(t + 3) * sizeof(i64);
        const __m256i v = _mm256_maskload_epi64(reinterpret_cast<const long long*>(base), m);
        return _mm256_permute4x64_epi64(v, 0x1B);
    }
}

// The four lanes of v.
struct Lanes {
    u64 w[4];
};
ZP_AVX2_INLINE Lanes lanes(__m256i v) {
    Lanes l;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(l.w), v);
    return l;
}

}  // namespace zp::avx2

#endif  // ZP_X86_VECTOR
