// Exported multiplication by x + a and division by x - a: thin wrappers over poly/linear_factor.hpp.
#include "poly/linear_factor.hpp"

#include "field/modulus.hpp"
#include "zpoly.h"

using namespace zp;

extern "C" {

ZPOLY_API void polmul164s(int64_t* A, int d, uint64_t a, uint64_t p, Reciprocal R) {
    zp::require_modulus(p);
    poly_mul_linear(A, d, a, make_modulus(p, R));
}
ZPOLY_API uint64_t poldiv164s(const int64_t* A, int d, uint64_t a, int64_t* Q, uint64_t p, Reciprocal R) {
    zp::require_modulus(p);
    return poly_div_linear(A, d, a, Q, make_modulus(p, R));
}

}  // extern "C"
