// Exported square: a thin wrapper over the chooser of poly/square.hpp.
#include "poly/square.hpp"

#include "field/modulus.hpp"
#include "zpoly.h"

using namespace zp;

extern "C" {

ZPOLY_API int polsqr64s(const int64_t* A, int64_t* B, int d, uint64_t p) {
    zp::require_modulus(p);
    return static_cast<int>(poly_sqr(A, B, d, p));
}

}  // extern "C"
