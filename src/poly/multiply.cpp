// Exported products: thin wrappers over poly/multiply.hpp, short shapes first through
// poly/short_product.hpp (before the per-call record is made).
#include "poly/multiply.hpp"
#include "poly/short_product.hpp"

#include "field/modulus.hpp"
#include "zpoly.h"

using namespace zp;

extern "C" {

ZPOLY_API int polmul64s(const int64_t* A, const int64_t* B, int64_t* C, int dA, int dB, uint64_t p) {
    zp::require_modulus(p);
    if (dA < 0 || dB < 0) return -1;
    // The shape test sees only the degrees and p, so short_product can still decline with
    // kNotShort; that value must be told apart from a real degree before the cast, and a declined
    // call goes on to poly_mul.
    if (detail::short_shape(dA, dB, p)) {
        const i64 d = short_product(A, B, C, dA, dB, p);
        if (d != detail::kNotShort) return static_cast<int>(d);
    }
    return static_cast<int>(poly_mul(A, B, C, dA, dB, make_modulus(p)));
}
ZPOLY_API int polmulrec64s(const int64_t* A, const int64_t* B, int64_t* C, int dA, int dB, uint64_t p) {
    zp::require_modulus(p);
    // Negative degrees skip the short road and reach poly_mul_each_reduced, which returns -1 for
    // them.
    if (dA >= 0 && dB >= 0 && detail::short_shape(dA, dB, p)) {  // the same residues
        const i64 d = short_product(A, B, C, dA, dB, p);
        if (d != detail::kNotShort) return static_cast<int>(d);
    }
    return static_cast<int>(poly_mul_each_reduced(A, B, C, dA, dB, make_modulus(p)));
}
// C needs room for max(dC, dA + dB) + 1 coefficients: dA = 3, dB = 2, dC = 1 reaches C[5].
ZPOLY_API int polfma64s(const int64_t* A, const int64_t* B, int64_t* C, int dA, int dB, int dC, uint64_t p) {
    zp::require_modulus(p);
    // A zero factor leaves the sum at C, hence dC rather than -1.
    if (dA < 0 || dB < 0) return dC;
    return static_cast<int>(poly_mul_add(A, B, C, dA, dB, dC, make_modulus(p)));
}

}  // extern "C"
