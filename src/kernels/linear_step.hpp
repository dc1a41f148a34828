// The face of the vector linear-quotient step: which lanes serve this CPU level and prime
// class (simd/avx2/linear_step.hpp). With the other kernel faces, the only reader of the CPU level.
#pragma once

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "simd/avx2/linear_step.hpp"
#include "simd/avx512/linear_step.hpp"
#include "simd/cpu.hpp"

namespace zp {

namespace detail {

// The fewest terms dB for the vector kernels (simd/avx2/linear_step.hpp), only for residues
// a, b: word lanes for p <= 2^31 - 1, FMA lanes up to 2^50 - 1, limb lanes above (whose two
// multipliers cost two reductions by the reciprocal). Cycles per term at 1024 terms, scalar /
// vector, measured side by side on a busy EPYC host: 6.5 / 1.8 (2^31 - 1), 9.6 / 3.2 (below
// 2^50), 9.8 / 5.9 (2^63 - 25); at 16 terms 10 / 4.4, 12.8 / 6.7, 10.4 / 9.5.
inline constexpr i64 kVectorMinLinear = 8;
inline constexpr i64 kVectorMinLinearLimbs = 32;

// The vector kernel's whole blocks of the disjoint step, i = 1..returned count (0: none ran).
inline i64 sub_linear_vector(i64* __restrict A, const i64* __restrict B, u64 a, u64 b, i64 dB, const Modulus& M) {
#if ZP_X86_VECTOR
    const u64 p = M.p;
    if (dB < kVectorMinLinear || a >= p || b >= p || !cpu::avx2()) return 0;
    if (cpu::avx512()) return avx512::linear_step(A, B, a, b, dB, M, cpu::ifma());  // every term, the tail masked
    if (!word_scheme(p) && !unfolded_scheme(p) && dB < kVectorMinLinearLimbs) return 0;
    return avx2::linear_step(A, B, a, b, dB, M);  // whole blocks of four
#else
    (void)A, (void)B, (void)a, (void)b, (void)dB, (void)M;
    return 0;
#endif
}

}  // namespace detail

}  // namespace zp
