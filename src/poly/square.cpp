// Exported square: a thin wrapper over poly/square.hpp, short factors first through
// poly/short_product.hpp.
#include "poly/short_product.hpp"
#include "poly/square.hpp"

#include "field/modulus.hpp"
#include "zpoly.h"

using namespace zp;

extern "C" {

ZPOLY_API int polsqr64s(const int64_t* A, int64_t* B, int d, uint64_t p) {
    zp::require_modulus(p);
    if (d < 0) return d;
    if (d < zp::tuning::short_shapes(p).tiny_square) {
        const i64 r = short_square(A, B, d, p);
        if (r != detail::kNotShort) return static_cast<int>(r);
    }
    return static_cast<int>(poly_sqr(A, B, d, make_modulus(p)));
}

}  // extern "C"
