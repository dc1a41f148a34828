// Exported monic and gcds over Z_p[z]/(Mp), in the power basis and through basis matrices.
#include "ext/ext_gcd.hpp"

#include "ext/ext_monic.hpp"
#include "field/modulus.hpp"
#include "zpoly.h"

extern "C" {

// Returns 0 once P is monic, or the positive degree of the factor of Mp left in G; the gcd
// routines return that degree negated.
ZPOLY_API int monic(int64_t* P, int k, int* D, const int64_t* Mp, int n, int64_t* G, int64_t* S, int64_t* T1, int64_t* T2,
                    uint64_t p) {
    zp::require_modulus(p);
    // With k < 0 there is no leading block to invert.
    if (k < 0) zp::fail(zp::kInputsZero);
    zp::ext_check_modulus(Mp, n, p);
    zp::ext_exact_blocks(P, k, D, n, p);
    return zp::ext_monic(P, k, D, Mp, n, G, S, T1, T2, zp::make_modulus(p));
}

// Only p is checked here, because ext_gcd checks Mp and the blocks itself.
ZPOLY_API int alggcd64s(int64_t* A, int dA, int* DA, int64_t* B, int dB, int* DB, const int64_t* Mp, int n, int64_t* G,
                        uint64_t p) {
    zp::require_modulus(p);
    return zp::ext_gcd(A, dA, DA, B, dB, DB, Mp, n, G, zp::make_modulus(p));
}

// On a negative result A and B are already overwritten and stay in the power basis.
ZPOLY_API int alggcdphi64s(int64_t* A, int dA, int64_t* B, int dB, const int64_t* Mp, int n, const int64_t* Phi,
                           const int64_t* PhiInv, int64_t* G, uint64_t p) {
    zp::require_modulus(p);
    return zp::ext_gcd_phi(A, dA, B, dB, Mp, n, Phi, PhiInv, G, zp::make_modulus(p));
}

}  // extern "C"
