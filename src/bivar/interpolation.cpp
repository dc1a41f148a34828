// Exported Lagrange interpolation: the matrix of a point set and its application to values.
#include "bivar/interpolation.hpp"

#include "field/modulus.hpp"
#include "zpoly.h"

using namespace zp;

extern "C" {

ZPOLY_API void LagInterpSetup(int64_t* M, const int64_t* X, int n, int64_t* W, uint64_t p) {
    zp::require_modulus(p);
    if (n < 0) return;
    lag_setup(M, X, n, W, make_modulus(p));
}

ZPOLY_API void LagInterpEval(const int64_t* M, const int64_t* Y, int64_t* coef, int n, int64_t* T, uint64_t p,
                             uint64_t* counter) {
    zp::require_modulus(p);
    if (n < 0) return;
    if (n % 2 == 0 && (T == nullptr || counter == nullptr))  // an odd n uses neither
        zp::fail(T == nullptr ? zp::kNullT : zp::kNullCounter);
    lag_eval(M, Y, coef, n, T, counter, make_modulus(p));
}

}  // extern "C"
