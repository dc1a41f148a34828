// Exported powering modulo a polynomial: a thin wrapper over gcd/powmod.hpp.
#include "gcd/powmod.hpp"

#include "field/modulus.hpp"
#include "zpoly.h"

extern "C" {

ZPOLY_API int polpowmod64s(int64_t* A, int64_t n, const int64_t* M, int dA, int dM, int64_t* C, int64_t* W,
                           uint64_t p) {
    zp::require_modulus(p);
    if (n == 0) {
        C[0] = 1;
        return 0;
    }
    zp::detail::require_divisor(dM);
    if (M == nullptr) zp::fail(zp::kNullM);  // read for every n != 0 (n = 0 above never reads it)
    zp::detail::require_nonzero_divisor(M, dM, p);
    return static_cast<int>(zp::poly_powmod(A, n, M, dA, dM, C, W, zp::make_modulus(p)));
}

}  // extern "C"
