// Basic operations on dense polynomials A[0..d] (residues, d = -1 for zero): copy, reversal,
// evaluation, derivative, scaling, making monic. Degrees are 64-bit inside; loops never overflow.
#pragma once

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "poly/degree.hpp"

namespace zp {

// B[0..d] = A[0..d] in increasing order: B may be A or start below it (the block moves down).
inline void poly_copy(const i64* A, i64 d, i64* B) {
    for (i64 i = 0; i <= d; ++i) B[i] = A[i];
}

// A[0..d] becomes the coefficients of x^d A(1/x); no degree is computed.
inline void poly_reverse(i64* A, i64 d) {
    for (i64 i = 0, j = d; i < j; ++i, --j) {
        const i64 t = A[i];
        A[i] = A[j];
        A[j] = t;
    }
}

// A(x) mod p by Horner's rule, x a residue; the point is the factor shifted once.
inline u64 poly_eval(const i64* A, i64 d, u64 x, const Modulus& M) {
    if (d < 0) return 0;
    const u64 xs = shifted(x, M.R);
    const i64 p = static_cast<i64>(M.p);
    i64 r = A[d];
    for (i64 i = d - 1; i >= 0; --i) r = add(static_cast<i64>(mul_shifted(static_cast<u64>(r), xs, M.R)), A[i], p);
    return static_cast<u64>(r);
}

// B[i-1] = (i mod p) * A[i], i = 1..d; the index is reduced by a wrapping counter, not a
// division. B may be A (A[i] is read before B[i] is written). Returns the exact degree.
inline i64 poly_derivative(const i64* A, i64 d, i64* B, const Modulus& M) {
    if (d <= 0) return -1;
    u64 m = 1 % M.p;
    for (i64 i = 1; i <= d; ++i) {
        B[i - 1] = static_cast<i64>(mulrec(static_cast<u64>(A[i]), m, M.R));
        m = m + 1 == M.p ? 0 : m + 1;
    }
    return degree_scan(B, d - 1);
}

inline void poly_negate(i64* A, i64 d, i64 p) {
    for (i64 i = 0; i <= d; ++i) A[i] = neg(A[i], p);
}

// A = s*A for a residue s, or A = -A for s = -1; s = 1 writes nothing.
inline void poly_scale(i64 s, i64* A, i64 d, const Modulus& M) {
    if (s == 1) return;
    if (s == -1) return poly_negate(A, d, static_cast<i64>(M.p));
    const u64 ss = shifted(static_cast<u64>(s), M.R);
    for (i64 i = 0; i <= d; ++i) A[i] = static_cast<i64>(mul_shifted(static_cast<u64>(A[i]), ss, M.R));
}

// A divided by its leading coefficient (nonzero); one inverse per call. A monic A is untouched.
inline void poly_make_monic(i64* A, i64 d, u64 p) {
    if (d < 0 || A[d] == 1) return;
    const Modulus M = make_modulus(p);
    const u64 ms = shifted(static_cast<u64>(modinv(A[d], static_cast<i64>(p))), M.R);
    for (i64 i = 0; i < d; ++i) A[i] = static_cast<i64>(mul_shifted(static_cast<u64>(A[i]), ms, M.R));
    A[d] = 1;
}

// The line c_d*x^d+...+c_1*x^1+c_0; (zero terms above x^0 skipped); "0;" for the zero polynomial.
void poly_print(const i64* A, i64 d);

}  // namespace zp
