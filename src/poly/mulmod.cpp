// Exported multiplication modulo a polynomial: a thin wrapper over poly/mulmod.hpp.
#include "poly/mulmod.hpp"

#include "field/modulus.hpp"
#include "zpoly.h"

extern "C" {

ZPOLY_API int mulmod64s(const int64_t* A, const int64_t* B, const int64_t* M, int dA, int dB, int dM, int64_t* T,
                        int64_t* C, int dC, int mode, uint64_t p) {
    zp::require_modulus(p);
    if (dM >= 0) zp::detail::require_nonzero_divisor(M, dM, p);  // dM < 0 stops after the product
    return static_cast<int>(zp::poly_mulmod(A, B, M, dA, dB, dM, T, C, dC, mode, zp::make_modulus(p)));
}

}  // extern "C"
