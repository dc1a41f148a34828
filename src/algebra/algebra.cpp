// Exported composition, square root, resultant, discriminant and minimal polynomial: thin
// wrappers over the algorithms of this folder.
#include "algebra/compose.hpp"
#include "algebra/minpoly.hpp"
#include "algebra/resultant.hpp"
#include "algebra/sqrt.hpp"

#include "field/fail.hpp"
#include "field/modulus.hpp"
#include "zpoly.h"

extern "C" {

// Validates the modulus before building the Modulus that each algorithm takes, then narrows degree
// results to int. Composition, resultant and discriminant reduce arbitrary coefficients
// themselves, while square root and minimal polynomial expect canonical input, so their wrappers
// reduce into a temporary copy when needed, leaving the caller's array untouched.
ZPOLY_API int polcompose64s(const int64_t* F, const int64_t* G, int64_t* H, int dF, int dG, uint64_t p) {
    zp::require_modulus(p);
    return static_cast<int>(zp::algebra::compose(F, G, H, dF, dG, zp::make_modulus(p)));
}

// The degree is rescanned after reduction, since leading coefficients divisible by p vanish; a
// negative dA becomes an empty polynomial.
ZPOLY_API int polsqrt64s(const int64_t* A, int64_t* S, int dA, uint64_t p) {
    zp::require_modulus(p);
    const zp::Modulus M = zp::make_modulus(p);
    const zp::i64 n = dA < 0 ? 0 : zp::i64{dA} + 1;
    zp::Temp<> tm;
    const zp::i64* a = A;
    if (!zp::canonical(A, n, p)) {
        zp::i64* c = tm.take<zp::i64>(n);
        if (c == nullptr) zp::fail(zp::kOutOfMemory);
        for (zp::i64 i = 0; i < n; ++i) c[i] = zp::mod(A[i], static_cast<zp::i64>(p));
        a = c;
    }
    return static_cast<int>(zp::algebra::poly_sqrt(a, zp::degree_scan(a, n - 1), S, M));
}

// Result in [0, p), zero if either operand vanishes modulo p; x - 2 and x - 5 modulo 7 give 4.
ZPOLY_API int64_t polresultant64s(const int64_t* A, const int64_t* B, int dA, int dB, uint64_t p) {
    zp::require_modulus(p);
    return zp::algebra::resultant(A, B, dA, dB, zp::make_modulus(p));
}

// For x^2 + 3x + 1 modulo 7 this gives 9 - 4 = 5.
ZPOLY_API int64_t poldiscriminant64s(const int64_t* A, int dA, uint64_t p) {
    zp::require_modulus(p);
    return zp::algebra::discriminant(A, dA, zp::make_modulus(p));
}

// L needs N + 1 words, as the degree can reach N. Terms 1, 2, 4 modulo 7 give x - 2: L = {5, 1},
// returning 1.
ZPOLY_API int polminpoly64s(const int64_t* a, int N, int64_t* L, uint64_t p) {
    zp::require_modulus(p);
    if (N < 0) zp::fail(zp::kNegativeCount);
    const zp::Modulus M = zp::make_modulus(p);
    zp::Temp<> tm;
    const zp::i64* t = a;
    if (!zp::canonical(a, N, p)) {
        zp::i64* c = tm.take<zp::i64>(N);
        if (c == nullptr) zp::fail(zp::kOutOfMemory);
        for (zp::i64 i = 0; i < N; ++i) c[i] = zp::mod(a[i], static_cast<zp::i64>(p));
        t = c;
    }
    return static_cast<int>(zp::algebra::minpoly(t, N, L, M));
}

}  // extern "C"
