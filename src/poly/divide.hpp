// Division with remainder in place: the dividend's array receives the remainder in A[0..dB-1]
// and the quotient in A[dB..dA] (A[dB + k] the coefficient of x^k). Long quotients by long
// divisors of canonical residues take the Newton form (poly/newton_divide.hpp), everything else
// the classical top-down pass (poly/classical_divide.hpp); quotient and remainder are unique, so
// the choice changes no value.
#pragma once

#include "field/modulus.hpp"
#include "poly/classical_divide.hpp"
#include "poly/degree.hpp"
#include "poly/newton_divide.hpp"

namespace zp {

// B of exact degree dB; dB < 0 stops with "division by zero" before anything is written; dA < dB
// returns dA with A untouched. Returns the exact degree of the remainder. A must not overlap B.
inline i64 poly_divrem(i64* A, const i64* B, i64 dA, i64 dB, const Modulus& M) {
    detail::require_divisor(dB);
    if (dB > dA) return dA;
    if (detail::newton_divide_fits(A, B, dA, dB, M) && detail::newton_divrem(A, B, dA, dB, M))
        return degree_scan(A, dB - 1);
    return poly_divrem_classical(A, B, dA, dB, M);
}

// The same division, the classical pass reducing every product by the reciprocal. Same layout,
// result and stop.
inline i64 poly_divrem_each_reduced(i64* A, const i64* B, i64 dA, i64 dB, const Modulus& M) {
    detail::require_divisor(dB);
    if (dB > dA) return dA;
    if (detail::newton_divide_fits(A, B, dA, dB, M) && detail::newton_divrem(A, B, dA, dB, M))
        return degree_scan(A, dB - 1);
    return poly_divrem_each_reduced_classical(A, B, dA, dB, M);
}

}  // namespace zp
