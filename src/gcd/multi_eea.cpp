// Exported multi-term extended Euclid: thin wrappers over gcd/multi_eea.hpp. Note the order of
// the two counts: degree first in MultiEEA, number of factors first in generateGcdexS.
#include "gcd/multi_eea.hpp"

#include "field/modulus.hpp"
#include "zpoly.h"

extern "C" {

ZPOLY_API int MultiEEA(const int64_t* F, int d, int r, int64_t* Q, int64_t* W, uint64_t p) {
    zp::require_modulus(p);
    return zp::multi_eea_products(F, d, r, Q, W, zp::make_modulus(p));
}

ZPOLY_API void generateGcdexS(const int64_t* F, int r, int d, const int64_t* Q, int ds, int64_t* S, int* dS, int64_t* W,
                              uint64_t p) {
    zp::require_modulus(p);
    zp::gcdex_cofactors(F, r, d, Q, ds, S, dS, W, zp::make_modulus(p));
}

}  // extern "C"
