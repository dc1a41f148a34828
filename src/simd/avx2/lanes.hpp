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

// Lanes [first, end) of four (any first, end: clamped), as a mask of whole words.
ZP_AVX2_INLINE __m256i lane_range(i64 first, i64 end) {
    const __m256i j = _mm256_setr_epi64x(0, 1, 2, 3);
    return _mm256_and_si256(_mm256_cmpgt_epi64(j, bc(static_cast<u64>(first - 1))), _mm256_cmpgt_epi64(bc(static_cast<u64>(end)), j));
}

// Masked loads and stores of lanes [first, end), m their mask. A masked access touches the pages
// of its whole 32-byte window, the masked-off lanes' too: where such a page is not mapped (an
// operand right after or right before an inaccessible page) the processor suppresses the fault by
// an assist, about 140 ns on Zen 5 against a fraction of one. So a window across a 4 KiB
// boundary (a page boundary at every page size) whose enabled lanes all lie on one side of it is
// moved onto that side, its lanes rotated into place, and a window of no lanes is not accessed
// at all. Every other window is accessed where it is: one test and branch.
ZP_AVX2_INLINE bool window_as_is(i64 first, i64 end, std::uintptr_t at) {
    return (end < 4 ? end : 4) > (first > 0 ? first : 0) && (at & 4095) <= 4096 - 32;
}
// The moved window: its shift s in lanes (0 where the enabled lanes lie on both sides of the
// boundary) and the 32-bit indices taking lane j of it to lane j + s (sign +1) or back.
struct MovedWindow {
    i64 first, end, s;
};
ZP_AVX2_INLINE MovedWindow moved_window(std::uintptr_t at, i64 first, i64 end) {
    first = first < 0 ? 0 : first > 4 ? 4 : first;
    end = end < 0 ? 0 : end > 4 ? 4 : end;
    const std::uintptr_t boundary = (at | 4095) + 1;
    const i64 s = at + 8 * static_cast<std::uintptr_t>(first) >= boundary ? first : at + 8 * static_cast<std::uintptr_t>(end) <= boundary ? end - 4 : 0;
    return MovedWindow{first, end, s};
}
// Lane j of the result: lane (j - s) mod 4 of v.
ZP_AVX2_INLINE __m256i rotate_lanes(__m256i v, i64 s) {
    const __m256i j = _mm256_and_si256(_mm256_sub_epi64(_mm256_setr_epi64x(0, 1, 2, 3), bc(static_cast<u64>(s))), bc(3));
    const __m256i idx = _mm256_or_si256(_mm256_slli_epi64(j, 33), _mm256_slli_epi64(j, 1));  // 2j, 2j + 1 as 32-bit halves
    return _mm256_permutevar8x32_epi32(v, _mm256_add_epi64(idx, _mm256_set1_epi64x(i64{1} << 32)));
}
__attribute__((noinline)) ZP_AVX2 inline __m256i maskload_moved(std::uintptr_t at, i64 first, i64 end) {
    const MovedWindow w = moved_window(at, first, end);
    if (w.end <= w.first) return _mm256_setzero_si256();
    const __m256i v = _mm256_maskload_epi64(reinterpret_cast<const long long*>(at + static_cast<std::uintptr_t>(8 * w.s)), lane_range(w.first - w.s, w.end - w.s));
    return rotate_lanes(v, w.s);
}
__attribute__((noinline)) ZP_AVX2 inline void maskstore_moved(std::uintptr_t at, i64 first, i64 end, __m256i v) {
    const MovedWindow w = moved_window(at, first, end);
    if (w.end <= w.first) return;
    _mm256_maskstore_epi64(reinterpret_cast<long long*>(at + static_cast<std::uintptr_t>(8 * w.s)), lane_range(w.first - w.s, w.end - w.s), rotate_lanes(v, -w.s));
}
ZP_AVX2_INLINE __m256i maskload_lanes(const void* q, __m256i m, i64 first, i64 end) {
    const auto at = reinterpret_cast<std::uintptr_t>(q);
    if (window_as_is(first, end, at)) [[likely]] return _mm256_maskload_epi64(static_cast<const long long*>(q), m);
    return maskload_moved(at, first, end);
}
ZP_AVX2_INLINE void maskstore_lanes(void* q, __m256i m, i64 first, i64 end, __m256i v) {
    const auto at = reinterpret_cast<std::uintptr_t>(q);
    if (window_as_is(first, end, at)) [[likely]] return _mm256_maskstore_epi64(static_cast<long long*>(q), m, v);
    maskstore_moved(at, first, end, v);
}

// x[t..t+r-1] in lanes [0, r), zeros above; 1 <= r <= 3.
ZP_AVX2_INLINE __m256i load_x_part(const i64* x, i64 t, i64 r) {
    return maskload_lanes(x + t, load(kMaskTable + 8 - r), 0, r);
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
        const __m256i v = maskload_lanes(reinterpret_cast<const void*>(base), m, 4 - r, 4);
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
