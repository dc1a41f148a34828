// The face of the thin-product kernels (simd/avx512/thin.hpp, simd/avx2/thin.hpp): which lanes
// serve this CPU level and prime class, and their Shoup quotients. With the other kernel faces,
// the only reader of the CPU level.
#pragma once

#include "field/modulus.hpp"
#include "field/residue.hpp"
#include "simd/avx2/thin.hpp"
#include "simd/avx512/thin.hpp"
#include "simd/cpu.hpp"

namespace zp {

namespace detail {

// The fewest coefficients of the long factor for the vector lanes: below, the quotients'
// divisions (one per coefficient of the short factor) cost more than the lanes save.
inline constexpr i64 kVectorMinThin = 16;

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

// The kernel for a long factor of nl coefficients, lanes kNone where none serves.
template <int NS>
inline ThinKernel<NS> thin_kernel(const u64* s, i64 nl, u64 p) {
    ThinKernel<NS> k;
#if ZP_X86_VECTOR
    if (nl < kVectorMinThin || !cpu::avx2()) return k;
    k.p = p;
    for (int j = 0; j < NS; ++j) k.s[j] = s[j];
    if (word_scheme(p)) {
        k.lanes = cpu::avx512() ? ThinLanes::kWord512 : ThinLanes::kWord256;
        for (int j = 0; j < NS; ++j) k.sq[j] = (s[j] << 32) / p;
        return k;
    }
    if (unfolded_scheme(p) && cpu::ifma()) {
        k.lanes = ThinLanes::kIfma;
        for (int j = 0; j < NS; ++j) div_rem(s[j] >> 12, s[j] << 52, p, &k.sq[j]);
    } else if (unfolded_scheme(p) && !cpu::avx512()) {
        k.lanes = ThinLanes::kFma256;  // no quotients
    } else {
        k.lanes = cpu::avx512() ? ThinLanes::kLimbs512 : ThinLanes::kLimbs256;
        for (int j = 0; j < NS; ++j) div_rem(s[j], 0, p, &k.sq[j]);
    }
#else
    (void)s, (void)nl, (void)p;
#endif
    return k;
}

}  // namespace detail

}  // namespace zp
