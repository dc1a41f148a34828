// Exported change of base by convolution (taylor/change_base.hpp).
#include "taylor/change_base.hpp"

#include "field/modulus.hpp"
#include "zpoly.h"

using namespace zp;

extern "C" {

ZPOLY_API void changebase3(int64_t* A, const int64_t* B, const int64_t* U, const int64_t* V, int64_t d, ModulusRecord S) {
    zp::require_modulus(S.p);
    const Reciprocal R{S.shift, S.inverse, S.d0, S.d0};
    change_base(A, B, U, V, d, S.p, R, change_base_product_min(S.p));
}

}  // extern "C"
