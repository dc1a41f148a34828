// Exported dot products: thin wrappers over bivar/dot_product.hpp.
#include "bivar/dot_product.hpp"

#include "field/modulus.hpp"
#include "zpoly.h"

using namespace zp;

extern "C" {

// d is the last index, not a count: d = 2 sums three products and d = -1 gives 0. Widening before
// the + 1 keeps INT_MAX from overflowing.
ZPOLY_API uint64_t DotProduct(const uint64_t* A, const uint64_t* B, int d, uint64_t p) {
    zp::require_modulus(p);
    return dot_unfolded(reinterpret_cast<const i64*>(A), reinterpret_cast<const i64*>(B), static_cast<i64>(d) + 1, p);
}

// Takes d as DotProduct does, but stays exact for p from 2^50 up to 2^63.
ZPOLY_API uint64_t DotProductP(const uint64_t* A, const uint64_t* B, int d, uint64_t p) {
    zp::require_modulus(p);
    return dot_folded(reinterpret_cast<const i64*>(A), reinterpret_cast<const i64*>(B), static_cast<i64>(d) + 1, p);
}

}  // extern "C"
