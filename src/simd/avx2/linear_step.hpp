// The linear-quotient step on four lanes (AVX2 and FMA): the text of simd/vec/linear_step.inc on
// the operations of simd/vec/avx2.hpp. Whole blocks of four terms only; the caller finishes the
// rest.
#pragma once

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "simd/vec/avx2.hpp"

#if ZP_X86_VECTOR

namespace zp::avx2 {
namespace walk {
#define ZP_WALK ZP_AVX2_INLINE
#include "simd/vec/linear_walk.inc"
#undef ZP_WALK
}  // namespace walk
#include "simd/vec/linear_step.inc"

// Terms i = 1..4*floor(dB/4) of the step (see simd/vec/linear_step.inc), by the lanes that suit p;
// returns their count.
inline i64 linear_step(i64* __restrict A, const i64* __restrict B, u64 a, u64 b, i64 dB, const Modulus& M) {
    if (dB < 1) return 0;
    if (word_scheme(M)) return linear_step_word(A, B, a, b, shoup32(a, M), shoup32(b, M), dB, M.p);
    if (unfolded_scheme(M)) return linear_step_fma(A, B, a, b, dB, M.p);
    return linear_step_limbs(A, B, a, b, shoup64(a, M.R), shoup64(b, M.R), dB, M.p);
}
}  // namespace zp::avx2

#endif  // ZP_X86_VECTOR
