// Exported extended gcd: a thin wrapper over gcd/gcdext.hpp.
#include "gcd/gcdext.hpp"

#include "field/modulus.hpp"
#include "zpoly.h"

extern "C" {

// With dA = 5 and dB = 3, G, S and T need 6 words each, and W 12 when both cofactors are asked
// for.
ZPOLY_API void polgcdext64s(int64_t* A, int64_t* B, int dA, int dB, int64_t* G, int64_t* S, int64_t* T, int* dG,
                            int* dS, int* dT, int64_t* W, uint64_t p) {
    zp::require_modulus(p);
    const zp::GcdextResult r = zp::poly_gcdext(A, B, dA, dB, G, S, T, W, zp::make_modulus(p));
    *dG = static_cast<int>(r.dG);
    // Without S, dS is never written and may be null; the same holds for T and dT.
    if (S) *dS = static_cast<int>(r.dS);
    if (T) *dT = static_cast<int>(r.dT);
}

}  // extern "C"
