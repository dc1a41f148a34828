// Blocks of product coefficients on four lanes (AVX2 and FMA): the text of simd/vec/blocks.inc on
// the operations of simd/vec/avx2.hpp, with the lane reductions of this width. Four lanes per
// vector make a block 1.3 to 1.7 times as fast per term as the single sums (Zen 3, 1024 terms:
// 0.34, 0.82 and 1.3 cycles for the word, FMA and limb lanes).
#pragma once

#include <algorithm>
#include <cstdint>

#include "field/accumulators.hpp"
#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "simd/avx2/ntt.hpp"
#include "simd/avx2/sums.hpp"
#include "simd/vec/avx2.hpp"

#if ZP_X86_VECTOR

namespace zp::avx2 {

// The residues of P - t of word lanes t in [0, P), P = WordAcc::scale(p): one scalar reduction
// each (the lane reduction of eight lanes takes a 64-bit low product this width lacks).
ZP_AVX2_INLINE void reduce_word_lanes(vi t, u64* out, const Modulus& M) {
    const i64 P = WordAcc::scale(M.p);
    const Lanes l = lanes(t);
    for (int j = 0; j < kLanes; ++j) out[j] = WordAcc{static_cast<i64>(l.w[j])}.reduce_negated(P, M.R);
}

// The residues of split-product lanes that took `steps` terms each and were never flushed (fewer
// than 2^11 terms), four lanes at a time in doubles (the modular arithmetic of simd/avx2/ntt.hpp,
// for this p < 2^50, 2^31 < p; false, nothing written, for other p or another rounding): a lane's
// exact sum is S = m*2^51 + e with 0 <= m < 2^60 and |e| < 2^62, and
//   S = (mh*2^30 + ml)*2^51 + (E - 2^62),  E = e + 2^62 = eh*2^31 + el,
// with mh, ml < 2^30 and el < 2^31 below p, eh < 2^32 below 2p. Needs rounding to nearest.
ZP_AVX2_INLINE bool finish_split_lanes(const vi* h, const vi* l, int V, i64 steps, const Modulus& M, u64* out) {
    if (static_cast<i64>(M.p) <= kWordSchemeMax || !rounding_to_nearest()) return false;
    const NttModulus m = ntt_modulus(M.p);
    const vd c30 = bcd(0x1p30), c31 = bcd(0x1p31);
    const vd c51 = bcd(static_cast<double>(reduce2(0, u64{1} << 51, M.R)));
    const vd c62 = bcd(static_cast<double>(reduce2(0, u64{1} << 62, M.R)));
    const u64 c = static_cast<u64>(steps);
    const vi mb = bc(c * kBits2p103), eb = bc(c * kBits3p51 - (u64{1} << 62));
    const vi low30 = bc((u64{1} << 30) - 1), low31 = bc((u64{1} << 31) - 1);
    for (int v = 0; v < V; ++v) {
        const vi mw = sub64(h[v], mb);  // m
        const vi ew = sub64(l[v], eb);  // E = e + 2^62
        const vd mh = to_double(srl64(mw, 30)), ml = to_double(and_bits(mw, low30));
        const vd eh = ntt_reduce_once(to_double(srl64(ew, 31)), m);
        const vd el = to_double(and_bits(ew, low31));
        const vd mp = ntt_mul(ntt_add(ntt_mul(mh, c30, m), ml, m), c51, m);
        const vd ep = ntt_sub(ntt_add(ntt_mul(eh, c31, m), el, m), c62, m);
        store(reinterpret_cast<i64*>(out + kLanes * v), to_word(ntt_add(mp, ep, m)));
    }
    return true;
}

#include "simd/vec/blocks.inc"

// One row against 4V interleaved vectors (see word_row_block), by the lanes that suit p.
template <int V>
ZP_AVX2 inline void row_block(const i64* a, const i64* T, i64 len, u64* out, const Modulus& M) {
    if (word_scheme(M)) return word_row_block<V>(a, T, len, out, M);
    if (unfolded_scheme(M)) return fma_row_block<V>(a, T, len, out, M);
    limb_row_block<V>(a, T, len, out, M);
}

}  // namespace zp::avx2

#endif  // ZP_X86_VECTOR
