// The face of the vector linear-quotient step: which lanes serve this CPU level and prime
// class (simd/avx2/linear_step.hpp). With the other kernel faces, the only reader of the CPU level.
#pragma once

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "simd/avx2/linear_step.hpp"
#include "simd/avx512/linear_step.hpp"
#include "simd/cpu.hpp"
#include "kernels/tuning.hpp"

namespace zp {

namespace detail {

// The fewest terms dB for the vector kernels (simd/avx2/linear_step.hpp; Kernels::linear), only
// for residues a, b: word lanes for p <= 2^31 - 1, FMA lanes up to 2^50 - 1, limb lanes above
// (whose two multipliers cost two reductions by the reciprocal).

// The vector kernel's whole blocks of the disjoint step, i = 1..returned count (0: none ran).
inline i64 sub_linear_vector(i64* __restrict A, const i64* __restrict B, u64 a, u64 b, i64 dB, const Modulus& M) {
#if ZP_X86_VECTOR
    const u64 p = M.p;
    if (dB < tuning::kernels(M.cls).linear || a >= p || b >= p || !cpu::avx2()) return 0;
    if (cpu::avx512()) return avx512::linear_step(A, B, a, b, dB, M, cpu::ifma());  // every term, the tail masked
    const i64 blocks = dB / 4;
    if (word_scheme(p)) {
        // Shoup multipliers floor(a*2^32/p) without a division: u = a*2^32 < 2^63 and
        // m = floor((2^64 - 1)/p) give hi(m*u) = floor(u/p) or one less (as in linear_term_word).
        const u64 m = word_reciprocal(M.R);
        const auto shoup = [m, p](u64 c) {
            const u64 u = c << 32;
            const u64 q = static_cast<u64>((static_cast<u128>(m) * u) >> 64);
            return u - q * p >= p ? q + 1 : q;
        };
        avx2::linear_step_word(A, B, a, b, shoup(a), shoup(b), blocks, p);
    } else if (unfolded_scheme(p)) {
        avx2::linear_step_fma(A, B, a, b, blocks, p);
    } else {
        // Shoup multipliers floor(a*2^64/p): the quotient of (a << s)*2^64 by d = p << s.
        const Reciprocal& R = M.R;
        const u64 as = reduce_normalised(a << R.shift, 0, R.inverse, R.d0).q;
        const u64 bs = reduce_normalised(b << R.shift, 0, R.inverse, R.d0).q;
        avx2::linear_step_limbs(A, B, a, b, as, bs, blocks, p);
    }
    return 4 * blocks;
#else
    (void)A, (void)B, (void)a, (void)b, (void)dB, (void)M;
    return 0;
#endif
}

}  // namespace detail

}  // namespace zp
