// Exported sums and differences: thin wrappers over poly/addition.hpp.
#include "poly/addition.hpp"

#include "field/modulus.hpp"
#include "zpoly.h"

using namespace zp;

extern "C" {

// The modulus is checked before the cast to i64. Modulo 7, (3 + 5x) + (1 + 2x) leaves 4 + 0x, so
// the scan returns degree 0.
ZPOLY_API int poladd64s(const int64_t* A, const int64_t* B, int64_t* C, int dA, int dB, uint64_t p) {
    zp::require_modulus(p);
    return static_cast<int>(poly_add(A, B, C, dA, dB, static_cast<i64>(p)));
}
// R must belong to this p and s must be a residue; both are used as given.
ZPOLY_API int poladdsca64s(const int64_t* A, const int64_t* B, int64_t* C, int dA, int dB, uint64_t s, uint64_t p,
                           Reciprocal R) {
    zp::require_modulus(p);
    return static_cast<int>(poly_add_scaled(A, B, C, dA, dB, s, make_modulus(p, R)));
}
// A needs room for max(dA, dB) + 1 coefficients, as a longer B has its tail written there.
ZPOLY_API int poladdto64s(int64_t* A, const int64_t* B, int dA, int dB, uint64_t p) {
    zp::require_modulus(p);
    return static_cast<int>(poly_add_to(A, B, dA, dB, static_cast<i64>(p)));
}
// Where B is longer its tail is negated: modulo 7, a 2 becomes 5.
ZPOLY_API int polsub64s(const int64_t* A, const int64_t* B, int64_t* C, int dA, int dB, uint64_t p) {
    zp::require_modulus(p);
    return static_cast<int>(poly_sub(A, B, C, dA, dB, static_cast<i64>(p)));
}
ZPOLY_API int polsubfrom64s(int64_t* A, const int64_t* B, int dA, int dB, uint64_t p) {
    zp::require_modulus(p);
    return static_cast<int>(poly_sub_from(A, B, dA, dB, static_cast<i64>(p)));
}

}  // extern "C"
