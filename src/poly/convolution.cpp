// Exported convolution kernels: thin wrappers over poly/convolution.hpp.
#include "poly/convolution.hpp"

#include "field/modulus.hpp"
#include "zpoly.h"

using namespace zp;

extern "C" {

ZPOLY_API uint64_t convol64s(const int64_t* A, const int64_t* B, int lo, int64_t hi, int64_t k, uint64_t p) {
    zp::require_modulus(p);
    return convolution(A, B, lo, hi, k, p);
}
ZPOLY_API int fastPolyMult(const int64_t* A, const int64_t* B, int64_t* C, int dA, int dB, uint64_t p) {
    zp::require_modulus(p);
    if (static_cast<i64>(dA) + dB < 0) return 0;  // nothing to add (and no reciprocal to make)
    poly_mul_accumulate(A, B, C, dA, dB, make_modulus(p));
    return 0;
}

}  // extern "C"
