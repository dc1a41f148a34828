// Exported root finding: thin wrappers over roots/roots.hpp and roots/split.hpp.
#include "roots/roots.hpp"

#include "field/modulus.hpp"
#include "gcd/euclid_step.hpp"
#include "poly/basics.hpp"
#include "zpoly.h"

extern "C" {

ZPOLY_API int polroots64s(int64_t* F, int d, int64_t* roots, int64_t* W, uint64_t p) {
    return static_cast<int>(zp::poly_roots(F, d, roots, W, zp::checked_modulus(p)));
}

// The product meant: coefficients reduced, the exact degree, made monic (the contract's input
// passes unchanged); a constant has no roots, the zero polynomial stops. Degree 1 needs no W.
ZPOLY_API void polsplit64s(int64_t* F, int d, int64_t* roots, int64_t* W, uint64_t p) {
    const zp::Modulus M = zp::checked_modulus(p);
    const zp::i64 e = zp::exact_operand(F, d, p);
    if (e < 0) zp::fail(zp::kZeroPolynomial);
    if (e == 0) return;
    if (e >= 2 && W == nullptr) zp::fail(zp::kNullW);
    if (F[e] != 1) zp::poly_make_monic(F, e, p);
    zp::poly_split(F, e, roots, W, M);
}

}  // extern "C"
