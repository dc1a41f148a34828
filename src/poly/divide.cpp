// Exported division with remainder: thin wrappers over poly/divide.hpp.
#include "poly/divide.hpp"

#include "field/modulus.hpp"
#include "zpoly.h"

using namespace zp;

extern "C" {

ZPOLY_API int poldiv64s(int64_t* A, const int64_t* B, int dA, int dB, uint64_t p) {
    zp::require_modulus(p);
    // Runs before the next check so that a negative dB stops here, before B is examined with it.
    detail::require_divisor(dB);
    detail::require_nonzero_divisor(B, dB, p);
    // Returns ahead of make_modulus, so a dividend of lower degree costs no reciprocal.
    if (dB > dA) return dA;
    return static_cast<int>(poly_divrem(A, B, dA, dB, make_modulus(p)));
}
ZPOLY_API int poldivrec64s(int64_t* A, const int64_t* B, int dA, int dB, uint64_t p) {
    zp::require_modulus(p);
    detail::require_divisor(dB);
    detail::require_nonzero_divisor(B, dB, p);
    // With dB > dA the callee returns dA itself, A untouched, but only after the modulus is made.
    return static_cast<int>(poly_divrem_each_reduced(A, B, dA, dB, make_modulus(p)));
}

}  // extern "C"
