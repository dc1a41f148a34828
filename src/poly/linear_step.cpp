// Exported linear-quotient steps. polsubmulP reports (and carries on) when the degree did not drop.
#include "poly/linear_step.hpp"

#include <cstdio>

#include "field/modulus.hpp"
#include "zpoly.h"

using namespace zp;

extern "C" {

ZPOLY_API int polsubmul(int64_t* A, const int64_t* B, uint64_t a, uint64_t b, int dA, int dB, uint64_t p) {
    zp::require_modulus(p);
    if (dB < 0) return dA;
    return static_cast<int>(poly_sub_linear_multiple(A, B, a, b, dA, dB, make_modulus(p)));
}

ZPOLY_API int polsubmulP(int64_t* A, const int64_t* B, uint64_t a, uint64_t b, int dA, int dB, uint64_t p, Reciprocal R) {
    zp::require_modulus(p);
    if (dB < 0) return dA;
    const int d = static_cast<int>(poly_sub_linear_multiple(A, B, a, b, dA, dB, make_modulus(p, R)));
    if (d == dA) std::printf("polsubmul failure: dAin=%d dAout=%d\n", d, d);
    return d;
}

}  // extern "C"
