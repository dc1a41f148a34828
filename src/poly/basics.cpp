// Exported polynomial basics: thin wrappers over poly/basics.hpp, and the printer.
#include "poly/basics.hpp"

#include <cstdio>

#include "field/modulus.hpp"
#include "zpoly.h"

namespace zp {

// The constant term is printed even when zero, which closes the trailing "+": {0, 1} gives
// "1*x^1+0;". A negative d must return first, since A[0] is read after the loop.
void poly_print(const i64* A, i64 d) {
    if (d < 0) {
        std::puts("0;");
        return;
    }
    for (i64 i = d; i >= 1; --i)
        if (A[i] != 0) std::printf("%lld*x^%d+", static_cast<long long>(A[i]), static_cast<int>(i));
    std::printf("%lld;\n", static_cast<long long>(A[0]));
}

}  // namespace zp

using namespace zp;

extern "C" {

ZPOLY_API int poldeg64s(const int64_t* A, int d) { return static_cast<int>(degree_scan(A, d)); }
ZPOLY_API void polcopy64s(const int64_t* A, int d, int64_t* B) { poly_copy(A, d, B); }
ZPOLY_API void polrev64s(int64_t* A, int64_t d) { poly_reverse(A, d); }
// x must be a residue already. The zero polynomial returns before a Modulus is made.
ZPOLY_API uint64_t poleval64s(const int64_t* A, int d, uint64_t x, uint64_t p) {
    zp::require_modulus(p);
    return d < 0 ? 0 : poly_eval(A, d, x, make_modulus(p));
}
ZPOLY_API void polprint64s(const int64_t* A, int d) { poly_print(A, d); }
// For d <= 0 nothing is written to B. The degree can drop by more than one: modulo 3, x^3 has
// derivative 0.
ZPOLY_API int poldiff64s(const int64_t* A, int d, int64_t* B, uint64_t p) {
    zp::require_modulus(p);
    return d <= 0 ? -1 : static_cast<int>(poly_derivative(A, d, B, make_modulus(p)));
}
ZPOLY_API void polscamul64s(int64_t s, int64_t* A, int d, uint64_t p) {
    zp::require_modulus(p);
    // -1 is the one negative s with a meaning; other values must be residues. Neither it nor 1
    // needs a Modulus.
    if (s == -1) return poly_negate(A, d, static_cast<i64>(p));
    if (s != 1 && d >= 0) poly_scale(s, A, d, make_modulus(p));
}
// Takes p itself, as a Modulus is made only when A is neither zero nor monic. A[d] must be
// invertible modulo p.
ZPOLY_API void monic64s(int64_t* A, int d, uint64_t p) {
    require_modulus(p);
    poly_make_monic(A, d, p);
}

}  // extern "C"
