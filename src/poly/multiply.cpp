// Exported products: thin wrappers over the chooser of poly/multiply.hpp.
#include "poly/multiply.hpp"

#include "field/modulus.hpp"
#include "zpoly.h"

using namespace zp;

extern "C" {

ZPOLY_API int polmul64s(const int64_t* A, const int64_t* B, int64_t* C, int dA, int dB, uint64_t p) {
    // Checked first, because the overload taking a bare p relies on an admissible prime.
    zp::require_modulus(p);
    return static_cast<int>(poly_mul(A, B, C, dA, dB, p));
}
ZPOLY_API int polmulrec64s(const int64_t* A, const int64_t* B, int64_t* C, int dA, int dB, uint64_t p) {
    zp::require_modulus(p);
    // Differs from polmul64s only where neither a short nor a fast road runs.
    return static_cast<int>(poly_mul_each_reduced(A, B, C, dA, dB, p));
}
// C needs room for max(dC, dA + dB) + 1 coefficients: dA = 3, dB = 2, dC = 2 writes up to C[5].
ZPOLY_API int polfma64s(const int64_t* A, const int64_t* B, int64_t* C, int dA, int dB, int dC, uint64_t p) {
    zp::require_modulus(p);
    return static_cast<int>(poly_mul_add(A, B, C, dA, dB, dC, p));
}

}  // extern "C"
