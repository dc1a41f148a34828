// Exported product of linear factors: a thin wrapper over roots/from_roots.hpp.
#include "roots/from_roots.hpp"

#include "field/modulus.hpp"
#include "zpoly.h"

extern "C" {

ZPOLY_API void polLambda64s(const int64_t* r, int k, int64_t* L, int64_t* W, uint64_t p) {
    zp::require_modulus(p);
    zp::poly_from_roots(r, k, L, W, zp::make_modulus(p));
}

}  // extern "C"
