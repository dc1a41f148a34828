// Exported univariate Taylor shifts.
#include "taylor/shift.hpp"

#include "field/modulus.hpp"
#include "taylor/convolution_shift.hpp"
#include "zpoly.h"

using namespace zp;

extern "C" {

ZPOLY_API int64_t TaylorShift2(int64_t* A, int64_t d, uint64_t alpha, uint64_t p) {
    zp::require_modulus(p);
    // A constant equals its own shift, so A stays untouched, but p is checked even then.
    if (d <= 0) return d;
    const Modulus M = make_modulus(p);
    taylor_shift_chosen(A, d, alpha, M, convolution_shift_min(M));
    return d;
}

// Shifts by one in place over d + 1 coefficients, lowest first: with p > 8, {1, 2, 3} becomes {6,
// 8, 3}.
ZPOLY_API void addPol(int64_t* A, int d, uint64_t p) {
    require_modulus(p);
    shift_by_one(A, d, static_cast<i64>(p));
}

}  // extern "C"
