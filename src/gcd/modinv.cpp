// Exported inverse modulo a polynomial: a thin wrapper over gcd/modinv.hpp.
#include "gcd/modinv.hpp"

#include "field/modulus.hpp"
#include "zpoly.h"

extern "C" {

ZPOLY_API int polmodinv64s(const int64_t* A, const int64_t* M, int dA, int dM, int64_t* G, int64_t* S, int64_t* W,
                           uint64_t p) {
    zp::require_modulus(p);
    return static_cast<int>(zp::poly_modinv(A, M, dA, dM, G, S, W, zp::make_modulus(p)));
}

}  // extern "C"
