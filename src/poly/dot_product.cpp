// Exported dot product: a thin wrapper over poly/dot_product.hpp.
#include "poly/dot_product.hpp"

#include "field/modulus.hpp"
#include "zpoly.h"

extern "C" {

ZPOLY_API uint64_t dotprod64s(const int64_t* A, const int64_t* B, int n, uint64_t p) {
    zp::require_modulus(p);
    return zp::dot_product(A, B, n, p);
}

}  // extern "C"
