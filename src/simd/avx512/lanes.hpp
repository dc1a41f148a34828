// The AVX-512 kernels' base: eight 64-bit coefficients per 512-bit vector, loads with masked
// tails, and the one place that decides how the kernels are compiled.
//
// The same kernel text compiles two ways:
//   native      (the library): intrinsics of <immintrin.h>, each function compiled for AVX-512
//               F/VL/DQ/BW (ZP_AVX512) or with IFMA as well (ZP_AVX512_IFMA), reached only through
//               the run-time dispatch; namespace zp::avx512.
//   emulated    (ZP_AVX512_EMULATED defined before including it; test programs only): the
//               same intrinsic names mapped onto SIMDe's portable code, which runs on any
//               x86-64, and exact emulations below for what SIMDe lacks or only approximates
//               (masked loads and stores, the 52-bit multiply-adds, fused multiply-adds,
//               rounding to the nearest integer, unsigned less-than masks, and wrapping 64-bit
//               sums, differences and products, which SIMDe forms on signed words); namespace
//               zp::avx512_emulated.
// The kernels use _mm512_* intrinsics directly, and the names of this file (mask8, maskz_load,
// mask_store, madd52lo/madd52hi, fmadd/fmsub/fnmadd, round_nearest) for the operations above.
//
// Loads: the kernels sum x[t] * y[S*t] (see kernels/sums.hpp). The x block of term t is
// x[t..t+7] in lane order; the y block the same for S = +1 and, for S = -1, the words y[-t],
// y[-t-1], ..., y[-t-7] in lane order (one load and one permutation). A partial block is read
// with a masked load: lanes past the last term are zero and their memory is not touched (a
// masked-off lane never faults), so a kernel reads exactly x[0..n-1] and y[S*0..S*(n-1)].
// The vector layer at eight lanes (simd/vec/avx512.hpp) builds on this machinery, the _pd forms
// of the masked loads and stores too.
//
// Included once for each way (a test may take native kernels' headers first and then, with
// ZP_AVX512_EMULATED defined, emulated ones); the macros below follow the latest.
#if defined(ZP_AVX512_EMULATED) ? !defined(ZP_AVX512_LANES_EMULATED) : !defined(ZP_AVX512_LANES_NATIVE)
#if defined(ZP_AVX512_EMULATED)
#define ZP_AVX512_LANES_EMULATED
#else
#define ZP_AVX512_LANES_NATIVE
#endif

#include "simd/cpu.hpp"

#if ZP_X86_VECTOR

#include <cmath>
#include <cstdint>
#include <cstring>

#include "field/residue.hpp"

#undef ZP_AVX512_NS
#undef ZP_AVX512
#undef ZP_AVX512_IFMA
#undef ZP_AVX512_INLINE
#undef ZP_AVX512_IFMA_INLINE
#undef ZP_AVX512_LAMBDA
#undef ZP_AVX512_IFMA_LAMBDA
#if defined(ZP_AVX512_EMULATED)
#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>
// SIMDe has the operation but not its native name; clang's own header makes that name a macro
// of the native builtin, which an emulated build must not reach.
#undef _mm512_shuffle_f64x2
#define _mm512_shuffle_f64x2(a, b, imm8) simde_mm512_shuffle_f64x2(a, b, imm8)
#define ZP_AVX512_NS avx512_emulated
#define ZP_AVX512
#define ZP_AVX512_IFMA
#define ZP_AVX512_INLINE inline
#define ZP_AVX512_IFMA_INLINE inline
#define ZP_AVX512_LAMBDA
#define ZP_AVX512_IFMA_LAMBDA
#else
#include "simd/intrinsics.hpp"
#define ZP_AVX512_NS avx512
#define ZP_AVX512_TARGET "avx2,fma,avx512f,avx512vl,avx512dq,avx512bw"
#define ZP_AVX512 __attribute__((target(ZP_AVX512_TARGET)))
#define ZP_AVX512_IFMA __attribute__((target(ZP_AVX512_TARGET ",avx512ifma")))
#define ZP_AVX512_INLINE __attribute__((target(ZP_AVX512_TARGET), always_inline)) inline
#define ZP_AVX512_IFMA_INLINE __attribute__((target(ZP_AVX512_TARGET ",avx512ifma"), always_inline)) inline
// A lambda's body is a function of its own: it takes the target too.
#define ZP_AVX512_LAMBDA __attribute__((target(ZP_AVX512_TARGET), always_inline))
#define ZP_AVX512_IFMA_LAMBDA __attribute__((target(ZP_AVX512_TARGET ",avx512ifma"), always_inline))
#endif

namespace zp::ZP_AVX512_NS {

#if defined(ZP_AVX512_EMULATED)

using mask8 = simde__mmask8;

// Word j of a vector (through memory: the emulation has no faster path worth keeping).
inline u64 word(__m512i v, int j) {
    u64 w[8];
    _mm512_storeu_si512(w, v);
    return w[j];
}
inline __m512i from_words(const u64* w) { return _mm512_loadu_si512(w); }

// The enabled lanes read one word at a time from the address as an integer; the others zero.
inline __m512i maskz_load_window(mask8 k, const void* q) {
    u64 w[8] = {};
    const auto at = reinterpret_cast<std::uintptr_t>(q);
    for (int j = 0; j < 8; ++j)
        if ((k >> j) & 1) std::memcpy(&w[j], reinterpret_cast<const void*>(at + 8 * static_cast<unsigned>(j)), 8);
    return from_words(w);
}
inline void mask_store_window(void* q, mask8 k, __m512i v) {
    const auto at = reinterpret_cast<std::uintptr_t>(q);
    for (int j = 0; j < 8; ++j) {
        if (!((k >> j) & 1)) continue;
        const u64 x = word(v, j);
        std::memcpy(reinterpret_cast<void*>(at + 8 * static_cast<unsigned>(j)), &x, 8);
    }
}

// vpmadd52luq / vpmadd52huq: a + the low (high) 52 bits of the 104-bit product of the low 52
// bits of b and c, per lane, from the exact 128-bit product.
template <bool kHigh>
inline __m512i madd52(__m512i a, __m512i b, __m512i c) {
    constexpr u64 m52 = (u64{1} << 52) - 1;
    u64 w[8];
    for (int j = 0; j < 8; ++j) {
        const u128 t = static_cast<u128>(word(b, j) & m52) * (word(c, j) & m52);
        w[j] = word(a, j) + (kHigh ? static_cast<u64>(t >> 52) : static_cast<u64>(t) & m52);
    }
    return from_words(w);
}
inline __m512i madd52lo(__m512i a, __m512i b, __m512i c) { return madd52<false>(a, b, c); }
inline __m512i in_register(__m512i v) { return v; }
inline __m512i madd52hi(__m512i a, __m512i b, __m512i c) { return madd52<true>(a, b, c); }

// 64-bit lane sums, differences and low products, wrapping (SIMDe forms them on signed words,
// whose overflow the sanitizer rightly reports).
template <class F>
inline __m512i per_word(__m512i a, __m512i b, F f) {
    u64 w[8];
    for (int j = 0; j < 8; ++j) w[j] = f(word(a, j), word(b, j));
    return from_words(w);
}
inline __m512i add_epi64(__m512i a, __m512i b) { return per_word(a, b, [](u64 x, u64 y) { return x + y; }); }
inline __m512i sub_epi64(__m512i a, __m512i b) { return per_word(a, b, [](u64 x, u64 y) { return x - y; }); }
inline __m512i mullo_epi64(__m512i a, __m512i b) { return per_word(a, b, [](u64 x, u64 y) { return x * y; }); }
inline __m512i mask_add_epi64(__m512i src, mask8 k, __m512i a, __m512i b) {
    u64 w[8];
    for (int j = 0; j < 8; ++j) w[j] = (k >> j) & 1 ? word(a, j) + word(b, j) : word(src, j);
    return from_words(w);
}
// Lanes where a < b unsigned (SIMDe has no _mm512_cmplt_epu64_mask).
inline mask8 cmplt_epu64_mask(__m512i a, __m512i b) {
    unsigned k = 0;
    for (int j = 0; j < 8; ++j) k |= (word(a, j) < word(b, j) ? 1u : 0u) << j;
    return static_cast<mask8>(k);
}
#undef _mm512_add_epi64
#undef _mm512_sub_epi64
#undef _mm512_mullo_epi64
#undef _mm512_mask_add_epi64
#undef _mm512_cmplt_epu64_mask
#define _mm512_add_epi64(a, b) add_epi64(a, b)
#define _mm512_sub_epi64(a, b) sub_epi64(a, b)
#define _mm512_mullo_epi64(a, b) mullo_epi64(a, b)
#define _mm512_mask_add_epi64(src, k, a, b) mask_add_epi64(src, k, a, b)
#define _mm512_cmplt_epu64_mask(a, b) cmplt_epu64_mask(a, b)

// Fused multiply-adds rounded once, in the rounding direction in force (SIMDe forms a*b + c with
// two roundings).
template <class F>
inline __m512d per_lane(__m512d a, __m512d b, __m512d c, F f) {
    double x[8], y[8], z[8];
    _mm512_storeu_pd(x, a);
    _mm512_storeu_pd(y, b);
    _mm512_storeu_pd(z, c);
    for (int j = 0; j < 8; ++j) x[j] = f(x[j], y[j], z[j]);
    return _mm512_loadu_pd(x);
}
inline __m512d fmadd(__m512d a, __m512d b, __m512d c) {
    return per_lane(a, b, c, [](double x, double y, double z) { return std::fma(x, y, z); });
}
inline __m512d fmsub(__m512d a, __m512d b, __m512d c) {
    return per_lane(a, b, c, [](double x, double y, double z) { return std::fma(x, y, -z); });
}
inline __m512d fnmadd(__m512d a, __m512d b, __m512d c) {
    return per_lane(a, b, c, [](double x, double y, double z) { return std::fma(-x, y, z); });
}
// To the nearest integer, ties to even, whatever the rounding direction in force (|x| < 2^52:
// every step below is exact).
inline __m512d round_nearest(__m512d a) {
    return per_lane(a, a, a, [](double x, double, double) {
        const double t = std::trunc(x), d = x - t, s = x < 0 ? -1.0 : 1.0;
        const double ad = std::fabs(d);
        if (ad > 0.5 || (ad == 0.5 && std::fmod(t, 2.0) != 0)) return t + s;
        return t;
    });
}

#else

using mask8 = __mmask8;

ZP_AVX512_INLINE __m512i maskz_load_window(mask8 k, const void* q) { return _mm512_maskz_loadu_epi64(k, q); }
ZP_AVX512_INLINE void mask_store_window(void* q, mask8 k, __m512i v) { _mm512_mask_storeu_epi64(q, k, v); }
ZP_AVX512_IFMA_INLINE __m512i madd52lo(__m512i a, __m512i b, __m512i c) { return _mm512_madd52lo_epu64(a, b, c); }
ZP_AVX512_IFMA_INLINE __m512i madd52hi(__m512i a, __m512i b, __m512i c) { return _mm512_madd52hi_epu64(a, b, c); }
// The value in a register: a loaded block used by several instructions is loaded once (the
// compiler would otherwise fold the load into each of them, and the loads bound these loops).
ZP_AVX512_INLINE __m512i in_register(__m512i v) {
    __asm__("" : "+v"(v));
    return v;
}
ZP_AVX512_INLINE __m512d fmadd(__m512d a, __m512d b, __m512d c) { return _mm512_fmadd_pd(a, b, c); }
ZP_AVX512_INLINE __m512d fmsub(__m512d a, __m512d b, __m512d c) { return _mm512_fmsub_pd(a, b, c); }
ZP_AVX512_INLINE __m512d fnmadd(__m512d a, __m512d b, __m512d c) { return _mm512_fnmadd_pd(a, b, c); }
ZP_AVX512_INLINE __m512d round_nearest(__m512d a) {
    return _mm512_roundscale_pd(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}

#endif

// Lanes [0, r) of eight, 0 <= r <= 8.
ZP_AVX512_INLINE mask8 low_lanes(i64 r) { return static_cast<mask8>((1u << r) - 1); }

// Masked loads and stores of a run of consecutive lanes k (the masks of the kernels). A masked
// access touches the pages of its whole 64-byte window, the masked-off lanes' too: where such a
// page is not mapped (an operand right after or right before an inaccessible page) the processor
// suppresses the fault by an assist, about 150 ns on Zen 5 against a fraction of one. So a window
// across a 4 KiB boundary (a page boundary at every page size) whose enabled lanes all lie on one
// side of it is moved onto that side, its lanes rotated into place, and a window of no lanes is
// not accessed at all. Every other window is accessed where it is: one test and branch.
ZP_AVX512_INLINE bool window_as_is(mask8 k, std::uintptr_t at) { return k != 0 && (at & 4095) <= 4096 - 64; }
// The shift s in lanes of a window across a boundary (k not empty) that holds the enabled lanes
// on the side they lie on: 0 where they lie on both sides (both pages hold operand words).
ZP_AVX512_INLINE i64 window_shift(mask8 k, std::uintptr_t at) {
    const auto first = static_cast<std::uintptr_t>(__builtin_ctz(k));
    const auto end = static_cast<std::uintptr_t>(32 - __builtin_clz(k));
    const std::uintptr_t boundary = (at | 4095) + 1;
    if (at + 8 * first >= boundary) return static_cast<i64>(first);  // all above: start the window at the first
    if (at + 8 * end <= boundary) return static_cast<i64>(end) - 8;  // all below: end it after the last
    return 0;
}
// Lane j of the result: lane j - s of the moved window (indices modulo 8).
ZP_AVX512_INLINE __m512i window_lanes(i64 s) {
    return _mm512_and_si512(_mm512_sub_epi64(_mm512_setr_epi64(0, 1, 2, 3, 4, 5, 6, 7), _mm512_set1_epi64(s)), _mm512_set1_epi64(7));
}
ZP_AVX512_INLINE mask8 moved_mask(mask8 k, i64 s) {
    return static_cast<mask8>(s >= 0 ? static_cast<unsigned>(k) >> s : static_cast<unsigned>(k) << -s);
}
__attribute__((noinline)) ZP_AVX512 inline __m512i maskz_load_moved(mask8 k, std::uintptr_t at) {
    if (k == 0) return _mm512_setzero_si512();
    const i64 s = window_shift(k, at);
    if (s == 0) return maskz_load_window(k, reinterpret_cast<const void*>(at));
    const __m512i v = maskz_load_window(moved_mask(k, s), reinterpret_cast<const void*>(at + static_cast<std::uintptr_t>(8 * s)));
    return _mm512_maskz_permutexvar_epi64(k, window_lanes(s), v);
}
__attribute__((noinline)) ZP_AVX512 inline void mask_store_moved(std::uintptr_t at, mask8 k, __m512i v) {
    if (k == 0) return;
    const i64 s = window_shift(k, at);
    if (s == 0) return mask_store_window(reinterpret_cast<void*>(at), k, v);
    // Lane i of the moved window: lane i + s of v.
    mask_store_window(reinterpret_cast<void*>(at + static_cast<std::uintptr_t>(8 * s)), moved_mask(k, s),
                      _mm512_permutexvar_epi64(window_lanes(-s), v));
}
ZP_AVX512_INLINE __m512i maskz_load(mask8 k, const void* q) {
    const auto at = reinterpret_cast<std::uintptr_t>(q);
    if (window_as_is(k, at)) [[likely]] return maskz_load_window(k, q);
    return maskz_load_moved(k, at);
}
ZP_AVX512_INLINE void mask_store(void* q, mask8 k, __m512i v) {
    const auto at = reinterpret_cast<std::uintptr_t>(q);
    if (window_as_is(k, at)) [[likely]] return mask_store_window(q, k, v);
    mask_store_moved(at, k, v);
}
ZP_AVX512_INLINE __m512d maskz_load_pd(mask8 k, const void* q) { return _mm512_castsi512_pd(maskz_load(k, q)); }
ZP_AVX512_INLINE void mask_store_pd(void* q, mask8 k, __m512d v) { mask_store(q, k, _mm512_castpd_si512(v)); }

ZP_AVX512_INLINE __m512i load(const i64* q) { return _mm512_loadu_si512(q); }

// The terms (at most n) before x[t] lies on a 64-byte boundary. Sums take them first as a
// partial block, so their full blocks read x one cache line at a time: on Zen 4 a load across
// two lines costs about as much as two (both operands misaligned: 0.43 against 0.29 cycles per
// term at 1024 terms in the first level cache; one aligned: 0.37).
ZP_AVX512_INLINE i64 head_terms(const i64* x, i64 n) {
    const i64 h = static_cast<i64>((0 - reinterpret_cast<std::uintptr_t>(x)) / sizeof(i64) % 8);
    return h < n ? h : n;
}
ZP_AVX512_INLINE __m512i bc(u64 v) { return _mm512_set1_epi64(static_cast<i64>(v)); }

// Lane order reversed.
ZP_AVX512_INLINE __m512i reverse(__m512i v) {
    return _mm512_permutexvar_epi64(_mm512_set_epi64(0, 1, 2, 3, 4, 5, 6, 7), v);
}

// The y block of term t.
template <int S>
ZP_AVX512_INLINE __m512i load_y(const i64* y, i64 t) {
    if constexpr (S == 1) {
        return load(y + t);
    } else {
        return reverse(load(y - t - 7));
    }
}

// x[t..t+r-1] in lanes [0, r), zeros above; 0 <= r <= 8.
ZP_AVX512_INLINE __m512i load_x_part(const i64* x, i64 t, i64 r) { return maskz_load(low_lanes(r), x + t); }

// The first r words of the y block of term t in lanes [0, r), zeros above.
template <int S>
ZP_AVX512_INLINE __m512i load_y_part(const i64* y, i64 t, i64 r) {
    if constexpr (S == 1) {
        return load_x_part(y, t, r);
    } else {
        // The block y[-t-7..-t] in memory order holds the r terms in its top lanes; it starts
        // below the last term, so its address is formed as an integer.
        const auto base = reinterpret_cast<std::uintptr_t>(y) - static_cast<std::uintptr_t>(t + 7) * sizeof(i64);
        const mask8 top = static_cast<mask8>(0xff00u >> r);
        return reverse(maskz_load(top, reinterpret_cast<const void*>(base)));
    }
}

// The eight lanes of v.
struct Lanes {
    u64 w[8];
};
ZP_AVX512_INLINE Lanes lanes(__m512i v) {
    Lanes l;
    _mm512_storeu_si512(l.w, v);
    return l;
}

}  // namespace zp::ZP_AVX512_NS

#endif  // ZP_X86_VECTOR
#endif  // once for each way
