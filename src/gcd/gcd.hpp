// Monic gcd of two dense polynomials by Euclid's remainder sequence, run in the operand arrays.
// Steps whose degrees differ by one take the linear-quotient step; the others divide. The small
// linear steps run in scaled form (gcd/scaled_step.hpp): remainders off by non-zero factors, the
// same monic gcd at the end.
#pragma once

#include <cstdio>
#include <utility>

#include "field/fail.hpp"
#include "field/modulus.hpp"
#include "gcd/euclid_step.hpp"
#include "gcd/half_gcd.hpp"
#include "gcd/scaled_step.hpp"
#include "poly/basics.hpp"
#include "poly/divide.hpp"

namespace zp {

// A (degree dA) and B (degree dB), both destroyed; the monic gcd is left in A[0..result].
// Coefficients outside [0, p) are reduced and the degrees lowered to the exact ones first (in
// place). A zero B stops with "division by zero", and so does a zero A (through the division).
// A and B must be different arrays; nothing else is used. Long operands first take the half-gcd
// prefix (gcd/half_gcd.hpp; the road says from which degree, or never).
inline i64 poly_gcd(i64* A, i64* B, i64 dA, i64 dB, const Modulus& M, EuclidRoad road = EuclidRoad::tuned) {
    dA = exact_operand(A, dA, M.p);
    dB = exact_operand(B, dB, M.p);
    if (dB < 0) fail(kDivisionByZero);
    i64 *U = A, *V = B;
    i64 g = dA, f = dB;
    if (dB > dA) {
        std::swap(U, V);
        std::swap(g, f);
    }
    if (road != EuclidRoad::plain && hgcd::prefix_pays(U, g, V, f, M, half_gcd_from(road, M, false), false))
        euclid_prefix<hgcd::Held>(U, V, g, f, nullptr, nullptr, nullptr, nullptr, half_gcd_from(road, M, false),
                                  half_gcd_base(road, M), M);
    for (;;) {
        i64 h;
        if (f > 0 && g - f == 1 && scaled_step_pays(f, M.p)) {
            h = scaled_step(U, V, f, scaled_quotient(U, g, V, f, M), M);
        } else if (f > 0 && g - f == 1) {
            h = sub_linear_reported(U, V, linear_quotient(U, g, V, f, M), g, f, M);
            if (h >= f) {  // no inverse of V[f] (p not prime): say so and divide instead
                std::puts("failure");
                h = poly_divrem(U, V, g, f, M);
            }
        } else {
            h = poly_divrem(U, V, g, f, M);
        }
        if (h < 0) break;
        std::swap(U, V);
        g = f;
        f = h;
    }
    if (V != A) poly_copy(V, f, A);
    poly_make_monic(A, f, M.p);
    return f;
}

}  // namespace zp
