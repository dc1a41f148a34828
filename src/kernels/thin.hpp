// The face of the thin-product kernels (simd/avx512/thin.hpp, simd/avx2/thin.hpp): which lanes
// serve this CPU level and prime class, and their Shoup quotients. With the other kernel faces,
// the only reader of the CPU level.
#pragma once

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "kernels/tuning.hpp"
#include "simd/avx2/thin.hpp"
#include "simd/avx512/thin.hpp"
#include "simd/cpu.hpp"

namespace zp {

namespace detail {

// The fewest coefficients of the long factor for the vector lanes (Kernels::thin_lanes): below,
// the quotients' divisions and the lanes' setup cost more than the lanes save. The AVX2 lanes
// above 2^31 (FMA lanes below 2^50, limb lanes above) take two and more coefficients only from
// Kernels::thin_avx2 on.

enum class ThinLanes : int { kNone, kWord512, kWord256, kIfma, kLimbs512, kFma256, kLimbs256 };

// The lanes and the quotients s'[j] for the residues s[0..NS-1] (see the kernels).
template <int NS>
struct ThinKernel {
    ThinLanes lanes = ThinLanes::kNone;
    u64 p = 0;
    u64 s[NS] = {}, sq[NS] = {};

    // C[k] = sum s[j]*x[k-j] mod p for k = n-1 down to 0; whether every x[k] was a residue.
    bool run(const i64* x, i64* C, i64 n) const {
#if ZP_X86_VECTOR
        switch (lanes) {
            case ThinLanes::kWord512: return avx512::thin_word<NS>(s, sq, x, C, n, p);
            case ThinLanes::kWord256: return avx2::thin_word<NS>(s, sq, x, C, n, p);
            case ThinLanes::kIfma: return avx512::thin_ifma<NS>(s, sq, x, C, n, p);
            case ThinLanes::kLimbs512: return avx512::thin_limbs<NS>(s, sq, x, C, n, p);
            case ThinLanes::kFma256: return avx2::thin_fma<NS>(s, sq, x, C, n, p);
            case ThinLanes::kLimbs256: return avx2::thin_limbs<NS>(s, sq, x, C, n, p);
            default: break;
        }
#else
        (void)x, (void)C, (void)n;
#endif
        return false;
    }
};

// The lanes for a short factor of ns coefficients by a long one of nl (kNone: the scalar loops).
inline ThinLanes thin_lanes(i64 ns, i64 nl, u64 p) {
#if ZP_X86_VECTOR
    const tuning::Kernels& t = tuning::kernels(p);
    if (nl < t.thin_lanes || !cpu::avx2()) return ThinLanes::kNone;
    if (word_scheme(p)) return cpu::avx512() ? ThinLanes::kWord512 : ThinLanes::kWord256;
    if (unfolded_scheme(p) && cpu::ifma()) return ThinLanes::kIfma;
    if (cpu::avx512()) return ThinLanes::kLimbs512;
    if (ns > 1 && nl < t.thin_avx2) return ThinLanes::kNone;
    return unfolded_scheme(p) ? ThinLanes::kFma256 : ThinLanes::kLimbs256;
#else
    (void)ns, (void)nl, (void)p;
    return ThinLanes::kNone;
#endif
}

// The kernel for the residues s[0..NS-1] by a long factor of nl coefficients, lanes kNone where
// none serves.
template <int NS>
inline ThinKernel<NS> thin_kernel(const u64* s, i64 nl, u64 p) {
    ThinKernel<NS> k;
    k.lanes = thin_lanes(NS, nl, p);
    k.p = p;
    for (int j = 0; j < NS; ++j) k.s[j] = s[j];
#if ZP_X86_VECTOR
    const bool ifma = k.lanes == ThinLanes::kIfma, limbs = k.lanes == ThinLanes::kLimbs512 || k.lanes == ThinLanes::kLimbs256;
    if (k.lanes == ThinLanes::kWord512 || k.lanes == ThinLanes::kWord256) {
        for (int j = 0; j < NS; ++j) k.sq[j] = (s[j] << 32) / p;  // one-word divisions
    } else if (NS == 1 && ifma) {
        div_rem(s[0] >> 12, s[0] << 52, p, &k.sq[0]);
    } else if (NS == 1 && limbs) {
        div_rem(s[0], 0, p, &k.sq[0]);
    } else if (ifma || limbs) {
        // One division for the reciprocal, then each quotient by its products (on Zen 4 a
        // two-word division with a full quotient costs some 60 cycles).
        const Reciprocal R = make_reciprocal(p);
        for (int j = 0; j < NS; ++j)
            k.sq[j] = ifma ? avx512::shoup52(s[j], R) : reduce_normalised(s[j] << R.shift, 0, R.inverse, R.d0).q;
    }  // the FMA lanes take no quotients
#endif
    return k;
}

}  // namespace detail

}  // namespace zp
