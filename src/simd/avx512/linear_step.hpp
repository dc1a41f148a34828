// The linear-quotient step on eight lanes (AVX-512, native or emulated): the text of
// simd/vec/linear_step.inc on the operations of simd/vec/avx512.hpp, every term of i = 1..dB (the
// last partial pass with masked loads and stores), and the IFMA lanes this width alone has.
//
// Included once for each way, as simd/avx512/lanes.hpp.
#if defined(ZP_AVX512_EMULATED) ? !defined(ZP_AVX512_LINEAR_EMULATED) : !defined(ZP_AVX512_LINEAR_NATIVE)
#if defined(ZP_AVX512_EMULATED)
#define ZP_AVX512_LINEAR_EMULATED
#else
#define ZP_AVX512_LINEAR_NATIVE
#endif

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "simd/vec/avx512.hpp"

#if ZP_X86_VECTOR

namespace zp::ZP_AVX512_NS {
namespace walk {
#define ZP_WALK ZP_AVX512_INLINE
#include "simd/vec/linear_walk.inc"
#undef ZP_WALK
}  // namespace walk
namespace walk_ifma {
#define ZP_WALK ZP_AVX512_IFMA_INLINE
#include "simd/vec/linear_walk.inc"
#undef ZP_WALK
}  // namespace walk_ifma
#include "simd/vec/linear_step.inc"

// IFMA lanes, p <= 2^50 - 1 (where the processor has IFMA): Shoup multipliers a' =
// floor(a*2^52/p) < 2^52: for x < 2^52, qa = hi52(x*a') is floor(a*x/p) or one less, so
// t = a*x + b*y - (qa + qb)*p lies in [0, 4p), below 2^52, and equals the low 52 bits of
// lo52(a*x) + lo52(b*y) - lo52((qa + qb)*p); min(t, t - 2p), then min(t, t - p) (unsigned) bring
// it into [0, p). Half the operations of the FMA lanes.
ZP_AVX512_IFMA inline i64 linear_step_ifma(i64* __restrict A, const i64* __restrict B, u64 a, u64 b, u64 as, u64 bs,
                                           i64 dB, u64 p) {
    const vi pv = bc(p), twop = bc(2 * p), m52 = bc((u64{1} << 52) - 1), z = zero_words();
    const vi av = bc(a), asv = bc(as), bv = bc(b), bsv = bc(bs);
    return walk_ifma::linear_blocks(A, B, dB, pv, [&](vi x, vi y) ZP_AVX512_IFMA_LAMBDA {
        const vi q = add64(madd52hi(z, x, asv), madd52hi(z, y, bsv));
        const vi s = madd52lo(madd52lo(z, x, av), y, bv);
        return correct(correct(and_bits(sub64(s, madd52lo(z, q, pv)), m52), twop), pv);
    });
}

// floor(c*2^52/p) for c < p <= 2^50 - 1: the quotient of (c*2^52) << s by d = p << s (s >= 14).
inline u64 shoup52(u64 c, const Reciprocal& R) {
    const u64 hi = c >> 12, lo = c << 52;
    return reduce_normalised((hi << R.shift) | (lo >> (64 - R.shift)), lo << R.shift, R.inverse, R.d0).q;
}

// Terms i = 1..dB of the step (see simd/vec/linear_step.inc), by the lanes that suit p (the IFMA
// lanes below 2^50 with ifma); returns dB.
inline i64 linear_step(i64* __restrict A, const i64* __restrict B, u64 a, u64 b, i64 dB, const Modulus& M,
                       bool ifma = false) {
    if (dB < 1) return 0;
    if (word_scheme(M)) return linear_step_word(A, B, a, b, shoup32(a, M), shoup32(b, M), dB, M.p);
    if (unfolded_scheme(M)) {
        if (ifma) return linear_step_ifma(A, B, a, b, shoup52(a, M.R), shoup52(b, M.R), dB, M.p);
        return linear_step_fma(A, B, a, b, dB, M.p);
    }
    return linear_step_limbs(A, B, a, b, shoup64(a, M.R), shoup64(b, M.R), dB, M.p);
}

}  // namespace zp::ZP_AVX512_NS

#endif  // ZP_X86_VECTOR
#endif  // once for each way
