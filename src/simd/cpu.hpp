// Which vector kernels this processor can run, decided once when the code is loaded.
//
// The library is built for the baseline x86-64 instruction set; the vector kernels are compiled
// per function for AVX2 (+FMA) and taken only when CPUID reports AVX2 and FMA and the operating
// system saves the 256-bit register state (OSXSAVE set and XCR0 enabling the XMM and YMM state,
// read with XGETBV). Anything else runs the scalar kernels, which are always there.
//
// What CPUID reports is then checked before it is trusted: a known-answer test of exactly the
// arithmetic the kernels' exactness rests on, at each width they use (below), run once before any
// kernel. A level whose arithmetic gives a wrong answer is not taken: AVX-512 with IFMA falls back
// to AVX-512 without IFMA, AVX-512 to AVX2, AVX2 to scalar. So a dynamic binary translator,
// emulator or virtual CPU that reports an instruction set but computes some of it differently
// (valgrind 3.19's vfnmadd gives -0 where the product cancels exactly, which the transforms'
// sign-bit corrections then take for a negative residue) runs the exact scalar kernels instead.
//
// `vector_level` is read by the kernels' dispatch; it starts as the verified level. Tests and
// benchmarks lower it with set_vector_level() to reach the scalar path; it can never be raised
// above what the processor reports and the check confirmed. Nothing reads the environment.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZP_X86_VECTOR 1
#include <cpuid.h>

#include <cstdint>
#include <cstring>

#include "simd/intrinsics.hpp"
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

// What the processor and the OS report, unchecked.
inline Level cpuid_level() {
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

// The 52-bit multiply-add (AVX512-IFMA, CPUID leaf 7 EBX bit 21), only at the AVX-512 level.
inline bool cpuid_ifma(Level reported = cpuid_level()) {
#if ZP_X86_VECTOR
    unsigned a, b, c, d;
    if (reported < kAvx512 || !__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return (b >> 21) & 1;
#else
    (void)reported;
    return false;
#endif
}

// ---- the known-answer check ------------------------------------------------------------------
//
// Each family is a few lanes of inputs run through the kernels' own instruction sequences, the
// answers compared with exact integer arithmetic done here (no vector or fused instruction):
//   kCheckAvx2   (256 bits) and kCheckAvx512 (512 bits): the fused multiply-adds rounded once —
//                the split x*y = m*2^51 + e of 50-bit residues by fma(x, y, 2^103) and
//                fma(x, y, (2^103 - h) + 1.5*2^52), the exact low part fmsub(a, b, a*b) of
//                products below 2^101 and fnmadd(Q, q, h) = h - Q*q, +0 where they cancel, the
//                nearest integer of h*(1/q) by adding 1.5*2^52 in the same FMA (on operands where
//                two roundings would give the other integer); rounding to the nearest integer;
//                residues to doubles and back through the bits of 2^52; the 32x32-bit lane
//                products (vpmuludq, high halves ignored); at 512 bits also the wrapping 64-bit
//                lane products (vpmullq).
//   kCheckIfma   (512 bits): vpmadd52luq and vpmadd52huq, the low and high 52 bits of 52x52-bit
//                products added to a wrapping accumulator.
// The check runs with the rounding mode to nearest and every exception masked, and puts the
// host's MXCSR back as it was (its flags too), so it is safe in a library constructor or static
// initialisation: no memory, no I/O, a few hundred instructions.
enum Check : unsigned { kCheckAvx2 = 1, kCheckAvx512 = 2, kCheckIfma = 4 };

// The level and the IFMA setting taken from what CPUID reports and the checks that failed: each
// failure lowers to the next level down (the AVX-512 level also runs AVX2 kernels).
struct Support {
    Level level;
    bool ifma;
    bool operator==(const Support&) const = default;
};
constexpr Support decide(Level reported, bool reported_ifma, unsigned failed) {
    Level l = reported;
    if (l >= kAvx512 && (failed & kCheckAvx512)) l = kAvx2;
    if (l >= kAvx2 && (failed & kCheckAvx2)) l = kScalar;
    return Support{l, reported_ifma && l >= kAvx512 && !(failed & kCheckIfma)};
}

#if ZP_X86_VECTOR
namespace known_answer {

using u64 = std::uint64_t;
using i64 = std::int64_t;
using u128 = unsigned __int128;
using i128 = __int128;
inline constexpr int kLanes = 8;

inline u64 bits(double d) {
    u64 u;
    std::memcpy(&u, &d, 8);
    return u;
}

// The floating-point cases, lane by lane, and what the vector sequences gave for them.
struct FloatIn {
    u64 x[kLanes], y[kLanes];          // split: residues below 2^50
    double a[kLanes], b[kLanes];       // low part: integers, |a| < 2^51, 0 <= b < 2^50
    double h[kLanes], u[kLanes];       // nearest: integers h < 2^101 in magnitude, u = 1/q
    double qq[kLanes], q[kLanes];      // reduction: h - qq*q for the h above
    double r[kLanes];                  // rounding: quarter integers
    u64 w[kLanes];                     // words below 2^52 to doubles and back
    u64 s[kLanes], t[kLanes];          // 32x32-bit and 64-bit lane products
};
struct FloatOut {
    u64 split_h[kLanes], split_l[kLanes];
    double low_h[kLanes], low_l[kLanes];
    double nearest[kLanes], reduced[kLanes], rounded[kLanes];
    u64 words[kLanes];
    u64 mul32[kLanes], mul64[kLanes];
};
struct IfmaIn {
    u64 a[kLanes], b[kLanes], c[kLanes];
};
struct IfmaOut {
    u64 lo[kLanes], hi[kLanes];
};

inline constexpr u64 kBits2p103 = 0x4660000000000000, kBits3p51 = 0x4338000000000000,
                     kBits2p52 = 0x4330000000000000;

// Transform primes (field/transform_primes.hpp) and products near them whose nearest quotient
// two roundings would get wrong.
inline constexpr u64 kQ0 = 1125899437080577, kQ1 = 1125897625141249;

inline FloatIn float_cases() {
    constexpr u64 m50 = (u64{1} << 50) - 1;
    constexpr double q0 = static_cast<double>(kQ0), q1 = static_cast<double>(kQ1);
    FloatIn c = {
        {m50, m50, 0, (u64{1} << 49) + 1, kQ0 - 1, 0x2AAAAAAAAAAAA, 123456789012345, (u64{1} << 31) - 1},
        {m50, 1, m50, m50 - 2, kQ1 - 1, 0x3555555555555, 987654321098765, (u64{1} << 31) + 1},
        {q0 - 1, -(2 * q0 - 1), 3, double(m50), -double(m50), 987654321098765, q1 - 1, -(2 * q1 - 3)},
        {q0 - 1, q0 - 1, 5, double(m50), double(m50 - 2), 123456789012345, q0 - 2, q1 - 1},
        {-0x1.3dfa8c1770d41p+99, -0x1.d05b0df2020bbp+99, 0x1.ea533fc08dfeep+98, 0x1.40c989cf50dd8p+99,
         0x1.a0fb3efe95d0fp+99, -0x1.6213e6d19d88cp+100, 3 * q0, q1},
        {},
        {-699242848097739, -1021129368600459, 539118474417435, 705420072334759, 916953719895827,
         -1557253528297917, 3, 1},
        {q0, q0, q0, q1, q1, q1, q0, q1},
        {2.5, 3.5, -2.5, 1.5, 1.25, -1.75, 0x1p52 - 0.5, 0.75},
        {0, 1, (u64{1} << 52) - 1, m50, 12345, kQ0, u64{1} << 51, 0x000FEDCBA9876543},
        {~u64{0}, 0xDEADBEEF00000007, 0x7FFFFFFF, 0xFFFFFFFB, 0x8000000080000000, 0x00000001FFFFFFFF, 0x7FFFFFFE,
         0x7FFFFFFFFFFFFFE6},
        {~u64{0}, 0x1234567800000009, 0x7FFFFFFF, 0x7FFFFFFF, 0x0000000180000000, 0xFFFFFFFF00000002, 0x7FFFFFFD,
         0x0123456789ABCDEF},
    };
    for (int j = 0; j < kLanes; ++j) c.u[j] = 1.0 / c.q[j];  // as the transforms form it
    return c;
}

inline IfmaIn ifma_cases() {
    constexpr u64 m52 = (u64{1} << 52) - 1;
    return IfmaIn{
        {0, ~u64{0}, 1, 0x8000000000000000, 12345, ~u64{0} - m52, 0, 0x0123456789ABCDEF},
        {m52, m52, 1, kQ0, (u64{1} << 51) + 3, 0x000FEDCBA9876543, 0, m52 - 1},
        {m52, m52, m52, kQ1, (u64{1} << 51) + 5, 0x0001234567890ABC, m52, 2},
    };
}

// ---- the kernels' sequences, per width ----

#define ZP_KAT_AVX2 __attribute__((target("avx2,fma")))
#define ZP_KAT_AVX512 __attribute__((target("avx2,fma,avx512f,avx512vl,avx512dq,avx512bw")))
#define ZP_KAT_IFMA __attribute__((target("avx2,fma,avx512f,avx512vl,avx512dq,avx512bw,avx512ifma")))

ZP_KAT_AVX2 inline __m256i load4(const u64* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
ZP_KAT_AVX2 inline void store4(u64* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

ZP_KAT_AVX2 inline void run_avx2(const FloatIn& in, FloatOut& out) {
    const __m256i b52 = _mm256_set1_epi64x(static_cast<i64>(kBits2p52));
    const __m256d d52 = _mm256_set1_pd(0x1p52), c103 = _mm256_set1_pd(0x1p103), k = _mm256_set1_pd(0x1.8p52);
    for (int j = 0; j < kLanes; j += 4) {
        // residues as doubles through the bits of 2^52, and the split of their products
        const __m256d x = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(load4(in.x + j), b52)), d52);
        const __m256d y = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(load4(in.y + j), b52)), d52);
        const __m256d h = _mm256_fmadd_pd(x, y, c103);
        const __m256d l = _mm256_fmadd_pd(x, y, _mm256_add_pd(_mm256_sub_pd(c103, h), k));
        store4(out.split_h + j, _mm256_castpd_si256(h));
        store4(out.split_l + j, _mm256_castpd_si256(l));
        // the low part of a product, the nearest quotient, the reduction
        const __m256d a = _mm256_loadu_pd(in.a + j), b = _mm256_loadu_pd(in.b + j);
        const __m256d p = _mm256_mul_pd(a, b);
        _mm256_storeu_pd(out.low_h + j, p);
        _mm256_storeu_pd(out.low_l + j, _mm256_fmsub_pd(a, b, p));
        const __m256d hv = _mm256_loadu_pd(in.h + j);
        _mm256_storeu_pd(out.nearest + j, _mm256_sub_pd(_mm256_fmadd_pd(hv, _mm256_loadu_pd(in.u + j), k), k));
        _mm256_storeu_pd(out.reduced + j, _mm256_fnmadd_pd(_mm256_loadu_pd(in.qq + j), _mm256_loadu_pd(in.q + j), hv));
        const __m256d r = _mm256_loadu_pd(in.r + j);
        _mm256_storeu_pd(out.rounded + j, _mm256_round_pd(r, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
        // words to doubles and back; 32x32-bit lane products
        const __m256d w = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(load4(in.w + j), b52)), d52);
        store4(out.words + j, _mm256_sub_epi64(_mm256_castpd_si256(_mm256_add_pd(w, d52)), b52));
        store4(out.mul32 + j, _mm256_mul_epu32(load4(in.s + j), load4(in.t + j)));
    }
}

ZP_KAT_AVX512 inline void run_avx512(const FloatIn& in, FloatOut& out) {
    const __m512i b52 = _mm512_set1_epi64(static_cast<i64>(kBits2p52));
    const __m512d d52 = _mm512_set1_pd(0x1p52), c103 = _mm512_set1_pd(0x1p103), k = _mm512_set1_pd(0x1.8p52);
    const __m512d x = _mm512_sub_pd(_mm512_castsi512_pd(_mm512_or_si512(_mm512_loadu_si512(in.x), b52)), d52);
    const __m512d y = _mm512_sub_pd(_mm512_castsi512_pd(_mm512_or_si512(_mm512_loadu_si512(in.y), b52)), d52);
    const __m512d h = _mm512_fmadd_pd(x, y, c103);
    const __m512d l = _mm512_fmadd_pd(x, y, _mm512_add_pd(_mm512_sub_pd(c103, h), k));
    _mm512_storeu_si512(out.split_h, _mm512_castpd_si512(h));
    _mm512_storeu_si512(out.split_l, _mm512_castpd_si512(l));
    const __m512d a = _mm512_loadu_pd(in.a), b = _mm512_loadu_pd(in.b);
    const __m512d p = _mm512_mul_pd(a, b);
    _mm512_storeu_pd(out.low_h, p);
    _mm512_storeu_pd(out.low_l, _mm512_fmsub_pd(a, b, p));
    const __m512d hv = _mm512_loadu_pd(in.h);
    _mm512_storeu_pd(out.nearest, _mm512_sub_pd(_mm512_fmadd_pd(hv, _mm512_loadu_pd(in.u), k), k));
    _mm512_storeu_pd(out.reduced, _mm512_fnmadd_pd(_mm512_loadu_pd(in.qq), _mm512_loadu_pd(in.q), hv));
    _mm512_storeu_pd(out.rounded,
                     _mm512_roundscale_pd(_mm512_loadu_pd(in.r), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
    const __m512d w = _mm512_sub_pd(_mm512_castsi512_pd(_mm512_or_si512(_mm512_loadu_si512(in.w), b52)), d52);
    _mm512_storeu_si512(out.words, _mm512_sub_epi64(_mm512_castpd_si512(_mm512_add_pd(w, d52)), b52));
    const __m512i s = _mm512_loadu_si512(in.s), t = _mm512_loadu_si512(in.t);
    _mm512_storeu_si512(out.mul32, _mm512_mul_epu32(s, t));
    _mm512_storeu_si512(out.mul64, _mm512_mullo_epi64(s, t));
}

ZP_KAT_IFMA inline void run_ifma(const IfmaIn& in, IfmaOut& out) {
    const __m512i a = _mm512_loadu_si512(in.a), b = _mm512_loadu_si512(in.b), c = _mm512_loadu_si512(in.c);
    _mm512_storeu_si512(out.lo, _mm512_madd52lo_epu64(a, b, c));
    _mm512_storeu_si512(out.hi, _mm512_madd52hi_epu64(a, b, c));
}

#undef ZP_KAT_AVX2
#undef ZP_KAT_AVX512
#undef ZP_KAT_IFMA

// ---- the exact answers ----

// An integral double as an integer (|d| < 2^127; its integer part otherwise, 0 beyond).
inline i128 integer(double d) {
    const u64 u = bits(d);
    const int shift = static_cast<int>((u >> 52) & 0x7ff) - 1075;
    if (shift < -52 || shift > 74) return 0;
    const u128 m = (u & ((u64{1} << 52) - 1)) | (u64{1} << 52);
    const u128 v = shift >= 0 ? m << shift : m >> -shift;
    return (u >> 63) ? -static_cast<i128>(v) : static_cast<i128>(v);
}

// v / 2^s rounded to the nearest integer, ties to even (1 <= s <= 127).
inline u128 shift_nearest(u128 v, int s) {
    const u128 half = u128{1} << (s - 1), rest = v & ((half << 1) - 1);
    u128 n = v >> s;
    if (rest > half || (rest == half && (n & 1))) ++n;
    return n;
}

// The nearest integer to the exact product h*u of two non-zero doubles (below 2^52 in magnitude).
inline i128 nearest_product(double h, double u) {
    const u64 hb = bits(h), ub = bits(u);
    const u128 m = static_cast<u128>((hb & ((u64{1} << 52) - 1)) | (u64{1} << 52)) *
                   ((ub & ((u64{1} << 52) - 1)) | (u64{1} << 52));
    const int e = static_cast<int>((hb >> 52) & 0x7ff) + static_cast<int>((ub >> 52) & 0x7ff) - 2 * 1075;
    if (e >= 0 || e < -127) return -1;  // outside the cases; reported as a mismatch
    const i128 n = static_cast<i128>(shift_nearest(m, -e));
    return ((hb ^ ub) >> 63) ? -n : n;
}

// The integer nearest to v / 4, ties to even.
inline i64 nearest_quarter(i64 v) {
    const i64 f = v >= 0 ? v / 4 : -((-v) / 4);
    const i64 rest = v - 4 * f, a = rest < 0 ? -rest : rest;
    const i64 s = v < 0 ? -1 : 1;
    return a > 2 || (a == 2 && (f & 1)) ? f + s : f;
}

// Whether the floating-point sequences gave the exact answers (mul64 only at 512 bits).
inline bool float_exact(const FloatIn& in, const FloatOut& out, bool wide) {
    for (int j = 0; j < kLanes; ++j) {
        const u128 xy = static_cast<u128>(in.x[j]) * in.y[j];
        const u128 m = out.split_h[j] - kBits2p103;
        const i64 e = static_cast<i64>(out.split_l[j] - kBits3p51);
        if ((m << 51) + static_cast<u128>(static_cast<i128>(e)) != xy) return false;

        const i128 ab = integer(in.a[j]) * integer(in.b[j]);
        if (bits(out.low_h[j]) != bits(static_cast<double>(ab))) return false;  // the product rounded
        const i128 low = ab - integer(out.low_h[j]);  // below 2^48: exact as a double, +0 for none
        if (bits(out.low_l[j]) != bits(static_cast<double>(low))) return false;

        if (bits(out.nearest[j]) != bits(static_cast<double>(nearest_product(in.h[j], in.u[j])))) return false;
        const i128 r = integer(in.h[j]) - integer(in.qq[j]) * integer(in.q[j]);
        if (bits(out.reduced[j]) != bits(static_cast<double>(r))) return false;  // +0 where it cancels

        if (out.rounded[j] != static_cast<double>(nearest_quarter(static_cast<i64>(integer(4 * in.r[j]))))) return false;
        if (out.words[j] != in.w[j]) return false;
        if (out.mul32[j] != (in.s[j] & 0xffffffff) * (in.t[j] & 0xffffffff)) return false;
        if (wide && out.mul64[j] != in.s[j] * in.t[j]) return false;
    }
    return true;
}

inline bool ifma_exact(const IfmaIn& in, const IfmaOut& out) {
    constexpr u64 m52 = (u64{1} << 52) - 1;
    for (int j = 0; j < kLanes; ++j) {
        const u128 bc = static_cast<u128>(in.b[j] & m52) * (in.c[j] & m52);
        if (out.lo[j] != in.a[j] + (static_cast<u64>(bc) & m52)) return false;
        if (out.hi[j] != in.a[j] + static_cast<u64>(bc >> 52)) return false;
    }
    return true;
}

// The checks of the families the processor reports (`reported`, `reported_ifma`); returns the
// failed ones (Check bits). `spoil` (tests only) alters one answer of each family it names
// after the instructions ran, as a faulty unit would.
inline unsigned run(Level reported, bool reported_ifma, unsigned spoil) {
    const unsigned csr = _mm_getcsr();
    _mm_setcsr(0x1f80);  // to nearest, every exception masked, no flags
    unsigned failed = 0;
    const FloatIn in = float_cases();
    if (reported >= kAvx2) {
        FloatOut out{};
        run_avx2(in, out);
        if (spoil & kCheckAvx2) out.split_l[3] ^= 1;
        if (!float_exact(in, out, false)) failed |= kCheckAvx2;
    }
    if (reported >= kAvx512) {
        FloatOut out{};
        run_avx512(in, out);
        if (spoil & kCheckAvx512) out.reduced[6] = -out.reduced[6];
        if (!float_exact(in, out, true)) failed |= kCheckAvx512;
    }
    if (reported >= kAvx512 && reported_ifma) {
        const IfmaIn fin = ifma_cases();
        IfmaOut out{};
        run_ifma(fin, out);
        if (spoil & kCheckIfma) out.hi[0] += 1;
        if (!ifma_exact(fin, out)) failed |= kCheckIfma;
    }
    _mm_setcsr(csr);
    return failed;
}

}  // namespace known_answer
#endif  // ZP_X86_VECTOR

// The checks run on what CPUID reports, and the level they leave. `spoil` (tests only) makes the
// named checks fail.
inline Support verify(unsigned spoil = 0) {
#if ZP_X86_VECTOR
    const Level reported = cpuid_level();
    const bool reported_ifma = cpuid_ifma(reported);
    return decide(reported, reported_ifma, known_answer::run(reported, reported_ifma, spoil));
#else
    (void)spoil;
    return Support{kScalar, false};
#endif
}

// What the processor reports and the check confirmed, decided once (tests may decide it again
// with a spoiled check, reverify() below).
inline Support& verified() {
    static Support s = verify();
    return s;
}
inline Level detect_level() { return verified().level; }
inline bool detect_ifma() { return verified().ifma; }

// Zero (scalar) until the initialiser has run, so a kernel called even earlier stays safe.
inline Level vector_level = detect_level();

inline bool avx2() { return vector_level >= kAvx2; }
inline bool avx512() { return vector_level >= kAvx512; }

inline bool ifma_enabled = detect_ifma();
inline bool ifma() { return ifma_enabled && avx512(); }

// Lowers (or restores, up to the verified level) the kernels in use; returns the previous level.
inline Level set_vector_level(Level want) {
    const Level before = vector_level;
    const Level best = detect_level();
    vector_level = want < best ? want : best;
    return before;
}

// Turns the IFMA kernels off (or back on, where the processor has them and they passed the
// check); returns the previous setting. With them off the AVX-512 level runs its double and
// 32-bit limb lanes.
inline bool set_ifma(bool want) {
    const bool before = ifma_enabled;
    ifma_enabled = want && detect_ifma();
    return before;
}

// For tests: decides the level again with the checks named in `spoil` failing, and puts the
// kernels at that level (reverify(0) restores the load-time decision). Returns the decision.
inline Support reverify(unsigned spoil) {
    verified() = verify(spoil);
    vector_level = detect_level();
    ifma_enabled = detect_ifma();
    return verified();
}

}  // namespace zp::cpu
