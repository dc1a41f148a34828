// Exported root finding: thin wrappers over roots/roots.hpp and roots/split.hpp.
#include "roots/roots.hpp"

#include "zpoly.h"

extern "C" {

ZPOLY_API int polroots64s(int64_t* F, int d, int64_t* roots, int64_t* W, uint64_t p) {
    return static_cast<int>(zp::poly_roots(F, d, roots, W, zp::make_modulus(p)));
}

ZPOLY_API void polsplit64s(int64_t* F, int d, int64_t* roots, int64_t* W, uint64_t p) {
    zp::poly_split(F, d, roots, W, zp::make_modulus(p));
}

}  // extern "C"
