// Exported change of base by convolution: a_out[k] = V[k] * sum_{i=k..d} U[i]*a[i]*b[i-k]
// (U[0] = V[0] = 1). With U[i] = i!, V[i] = 1/i! and b[j] = alpha^j/j! this is a(x + alpha).
//
// After the reversal of a, coefficient d-k of rev(a)*b is the sum above, so only the low half
// t[0..d] of the product is formed: (d+1)(d+2)/2 delayed-reduction terms, not (d+1)^2.

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "gcd/scratch.hpp"
#include "poly/basics.hpp"
#include "kernels/sums.hpp"
#include "zpoly.h"

using namespace zp;

extern "C" {

ZPOLY_API void changebase3(int64_t* A, const int64_t* B, const int64_t* U, const int64_t* V, int64_t d, ModulusRecord S) {
    zp::require_modulus(S.p);
    const Reciprocal R{S.shift, S.inverse, S.d0, S.d0};
    for (i64 i = 1; i <= d; ++i) A[i] = static_cast<i64>(mulrec(static_cast<u64>(U[i]), static_cast<u64>(A[i]), R));
    poly_reverse(A, d);
    const ScratchWords t_(2 * d + 1);  // the product's room; a negative d is refused here
    i64* t = t_.get();
    for (i64 k = 0; k <= d; ++k) t[k] = static_cast<i64>(sum_products_mod<-1>(A, B + k, k + 1, S.p, R));
    poly_reverse(t, d);
    A[0] = t[0];
    for (i64 i = d; i >= 1; --i) A[i] = static_cast<i64>(mulrec(static_cast<u64>(V[i]), static_cast<u64>(t[i]), R));
}

}  // extern "C"
