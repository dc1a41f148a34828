// Change of base by convolution: a_out[k] = V[k] * sum_{i=k..d} U[i]*a[i]*b[i-k]
// (U[0] = V[0] = 1). With U[i] = i!, V[i] = 1/i! and b[j] = alpha^j/j! this is a(x + alpha).
//
// After the reversal of a, coefficient d-k of rev(a)*b is the sum above, so only the low half
// t[0..d] of the product is needed. Short ones are formed as that low half directly,
// (d+1)(d+2)/2 delayed-reduction terms; long ones of canonical residues as the whole product by
// the product chooser's fast roads (the same exact sums reduced, so the same residues), which
// fall back to the low half when their temporary memory cannot be had.
#pragma once

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "gcd/scratch.hpp"
#include "kernels/sums.hpp"
#include "poly/basics.hpp"
#include "poly/multiply.hpp"

namespace zp {

// The length d + 1 from which the whole product by the fast roads is taken
// (Taylor::change_base_product). The low half is half the classical product and runs on the
// vector sums, so the product pays later than in TaylorShift2.
inline i64 change_base_product_min(u64 p) { return tuning::taylor(prime_class(p)).change_base_product; }

// A[0..d] in and out; B[0..d], U[1..d], V[1..d] read. R: the reciprocal of p. The product form
// from length `from` on. A negative d stops with "out of memory" (the scratch of 2d + 1 words).
inline void change_base(i64* A, const i64* B, const i64* U, const i64* V, i64 d, u64 p, const Reciprocal& R, i64 from) {
    for (i64 i = 1; i <= d; ++i) A[i] = static_cast<i64>(mulrec(static_cast<u64>(U[i]), static_cast<u64>(A[i]), R));
    poly_reverse(A, d);
    const ScratchWords t_(2 * d + 1);  // the product's room; a negative d is refused here
    i64* t = t_.get();
    const bool fast = d + 1 >= from && canonical(A, d + 1, p) && canonical(B, d + 1, p) &&
                      detail::fast_product(A, B, t, d, d, make_modulus(p, R));
    if (!fast)
        for (i64 k = 0; k <= d; ++k) t[k] = static_cast<i64>(sum_products_mod<-1>(A, B + k, k + 1, p, R));
    poly_reverse(t, d);
    A[0] = t[0];
    for (i64 i = d; i >= 1; --i) A[i] = static_cast<i64>(mulrec(static_cast<u64>(V[i]), static_cast<u64>(t[i]), R));
}

}  // namespace zp
