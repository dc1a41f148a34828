// The sums of products on eight lanes (AVX-512, native or emulated): the text of simd/vec/sums.inc
// on the operations of simd/vec/avx512.hpp, and the lane reductions of word states that the
// product blocks and the tiny products of this width take (its 64-bit low product makes them
// cheaper than eight scalar reductions). The IFMA sums are in simd/avx512/sum_ifma.hpp.
//
// Included once for each way, as simd/avx512/lanes.hpp.
#if defined(ZP_AVX512_EMULATED) ? !defined(ZP_AVX512_SUMS_EMULATED) : !defined(ZP_AVX512_SUMS_NATIVE)
#if defined(ZP_AVX512_EMULATED)
#define ZP_AVX512_SUMS_EMULATED
#else
#define ZP_AVX512_SUMS_NATIVE
#endif

#include "field/accumulators.hpp"
#include "field/residue.hpp"
#include "simd/vec/avx512.hpp"

#if ZP_X86_VECTOR

namespace zp::ZP_AVX512_NS {
#include "simd/vec/sums.inc"

// The residues of P - t for lanes t in [0, P) (the word states of blocks, reduced in the lanes:
// eight scalar reductions cost more than a short block's products). With u = P - t in (0, P]
// (below 2^63) and k = floor(u / p) <= 2^32: u becomes a double as uh*2^32 + ul (both halves
// exact, one rounding), and q = fma(u, inv, 1.5*2^52) with inv = 1/p rounded rounds u/p (to
// within 2^-19: three roundings of relative size at most 2^-52 each, in any rounding direction)
// to an integer q in [k - 1, k + 2], read from the bits above 1.5*2^52. So u - q*p (wrapping;
// q*p < 2^64) lies in [-2p, 2p), and adding 2p, then min(r, r - 2p) and min(r, r - p) unsigned
// bring it to [0, p): the exact residue, whatever the rounding.
ZP_AVX512_INLINE vi reduce_negated_words(vi t, vi vP, u64 p) {
    const vi vp = bc(p), twop = bc(2 * p);
    const vi u = sub64(vP, t);
    const vd ud = fmadd(to_double(srl64(u, 32)), bcd(0x1p32), to_double(and_bits(u, bc(0xffffffff))));
    const vi q = sub64(as_words(fmadd(ud, bcd(1.0 / static_cast<double>(p)), bcd(0x1.8p52))), bc(kBits3p51));
    vi r = add64(sub64(u, _mm512_mullo_epi64(q, vp)), twop);
    r = correct(r, twop);
    return correct(r, vp);
}

// Word lanes without folds (the product blocks and the tiny products): a lane is any word
// congruent modulo p to its sum. Up to four products of residues (below 4(p-1)^2 < 2^64) are
// summed first, then added with add_carry: where the addition wraps (the result is then below
// s < 2^64 - 2^34) R = 2^64 mod p (any R <= p congruent to it: below 2^31) is added back,
// which cannot wrap again.
ZP_AVX512_INLINE vi add_carry(vi acc, vi s, vi R) {
    const vi t = add64(acc, s);
    return _mm512_mask_add_epi64(t, _mm512_cmplt_epu64_mask(t, s), t, R);
}

// Such a lane u in [0, 2^64) to [0, P), P = p*2^32: u = uh*2^32 + ul becomes uh*c32 + ul with
// c32 = 2^32 mod p (or any c32 <= p congruent to it), below (2^32 - 1)p + 2^32 <= P + 2^32 <= 2P,
// then min(x, x - P) unsigned.
ZP_AVX512_INLINE vi scaled_word(vi u, vi c32, vi vP) {
    return correct(add64(mul32(srl64(u, 32), c32), and_bits(u, bc(0xffffffff))), vP);
}

// The residues of two such lanes' sum (reduce_negated_words of P - (a + b folded to [0, P)),
// which takes P itself, the state of a zero sum, as well).
ZP_AVX512_INLINE vi reduce_carry_words(vi a, vi b, vi c32, vi vP, u64 p) {
    const vi u = correct(add64(scaled_word(a, c32, vP), scaled_word(b, c32, vP)), vP);  // below 2P < 2^64
    return reduce_negated_words(sub64(vP, u), vP, p);
}

}  // namespace zp::ZP_AVX512_NS

#endif  // ZP_X86_VECTOR
#endif  // once for each way
