// Exported gcd: a thin wrapper over gcd/gcd.hpp.
#include "gcd/gcd.hpp"

#include "field/modulus.hpp"
#include "zpoly.h"

extern "C" {

ZPOLY_API int polgcd64s(int64_t* A, int64_t* B, int dA, int dB, uint64_t p) {
    zp::require_modulus(p);
    if (dB < 0) zp::fail("division by zero");
    return static_cast<int>(zp::poly_gcd(A, B, dA, dB, zp::make_modulus(p)));
}

}  // extern "C"
