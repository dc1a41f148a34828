// Exported expansion of every factor of a factor block about y = alpha
// (taylor/expand_factors.hpp).
#include "taylor/expand_factors.hpp"

#include "field/modulus.hpp"
#include "zpoly.h"

using namespace zp;

extern "C" {

ZPOLY_API void ExpandF2(int64_t* F, int k, int64_t dx, int64_t dy, uint64_t alpha, uint64_t p) {
    zp::require_modulus(p);
    const Modulus M = make_modulus(p);
    expand_factors(F, k, dx, dy, alpha, M, convolution_columns_min(M));
}

}  // extern "C"
