// Which vector kernels this processor can run, decided once when the code is loaded.
//
// The library is built for the baseline x86-64 instruction set; the vector kernels are compiled
// per function for AVX2 (+FMA) and taken only when CPUID reports AVX2 and FMA and the operating
// system saves the 256-bit register state (OSXSAVE set and XCR0 enabling the XMM and YMM state,
// read with XGETBV). Anything else runs the scalar kernels, which are always there.
//
// `vector_level` is read by the kernels' dispatch; it starts as the detected level. Tests and
// benchmarks lower it with set_vector_level() to reach the scalar path; it can never be raised
// above what the processor supports. Nothing reads the environment.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZP_X86_VECTOR 1
#include <cpuid.h>
#else
#define ZP_X86_VECTOR 0
#endif

namespace zp::cpu {

enum Level : int {
    kScalar = 0,  // portable scalar kernels only
    kAvx2 = 1,    // 256-bit integer vectors (AVX2) and fused multiply-add (FMA)
    kAvx512 = 2,  // AVX-512 F, VL, DQ and BW on top of AVX2 (IFMA is a separate bit, ifma())
};
inline constexpr int kLevels = 3;

inline Level detect_level() {
#if ZP_X86_VECTOR
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return kScalar;
    const bool osxsave = (c >> 27) & 1, avx = (c >> 28) & 1, fma = (c >> 12) & 1;
    if (!osxsave || !avx || !fma) return kScalar;
    unsigned xcr0_lo, xcr0_hi;
    __asm__("xgetbv" : "=a"(xcr0_lo), "=d"(xcr0_hi) : "c"(0));
    if ((xcr0_lo & 0x6) != 0x6) return kScalar;  // the OS does not save XMM and YMM state
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return kScalar;
    if (!((b >> 5) & 1)) return kScalar;  // AVX2
    // AVX-512: F (bit 16), DQ (17), BW (30), VL (31), and the OS saving the opmask and the upper
    // ZMM state (XCR0 bits 5, 6 and 7).
    const unsigned avx512 = (1u << 16) | (1u << 17) | (1u << 30) | (1u << 31);
    if ((b & avx512) == avx512 && (xcr0_lo & 0xe0) == 0xe0) return kAvx512;
    return kAvx2;
#else
    return kScalar;
#endif
}

// Zero (scalar) until the initialiser has run, so a kernel called even earlier stays safe.
inline Level vector_level = detect_level();

inline bool avx2() { return vector_level >= kAvx2; }
inline bool avx512() { return vector_level >= kAvx512; }

// The 52-bit multiply-add (AVX512-IFMA, CPUID leaf 7 EBX bit 21), only at the AVX-512 level.
inline bool detect_ifma() {
#if ZP_X86_VECTOR
    unsigned a, b, c, d;
    if (detect_level() < kAvx512 || !__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return (b >> 21) & 1;
#else
    return false;
#endif
}
inline bool ifma_enabled = detect_ifma();
inline bool ifma() { return ifma_enabled && avx512(); }

// The tuning table's level (kernels/tuning.hpp): the vector level, AVX-512 split by IFMA (3 with
// it); kept with the two settings so that the crossovers cost one load to find.
inline int table_level_of(Level level, bool ifma_on) { return level + (level == kAvx512 && ifma_on ? 1 : 0); }
inline int table_level = table_level_of(vector_level, ifma_enabled);

// Lowers (or restores, up to the detected level) the kernels in use; returns the previous level.
inline Level set_vector_level(Level want) {
    const Level before = vector_level;
    const Level best = detect_level();
    vector_level = want < best ? want : best;
    table_level = table_level_of(vector_level, ifma_enabled);
    return before;
}

// Turns the IFMA kernels off (or back on, where the processor has them); returns the previous
// setting. With them off the AVX-512 level runs its double and 32-bit limb lanes.
inline bool set_ifma(bool want) {
    const bool before = ifma_enabled;
    ifma_enabled = want && detect_ifma();
    table_level = table_level_of(vector_level, ifma_enabled);
    return before;
}

}  // namespace zp::cpu
