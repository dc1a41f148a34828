// Monic gcd of two dense polynomials by Euclid's remainder sequence, run in the operand arrays.
// Steps whose degrees differ by one take the linear-quotient step; the others divide. On operands
// of residues with exact degrees the small linear steps run in scaled form (gcd/scaled_step.hpp):
// remainders off by non-zero factors, the same monic gcd at the end.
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

// A (degree dA) and B (degree dB >= 0, exact degrees) are both destroyed; the monic gcd is left
// in A[0..result]. dB < 0 stops with "division by zero", and so does a zero A (through the
// division). A and B must be different arrays; nothing else is used. Long operands first take the
// half-gcd prefix (gcd/half_gcd.hpp; the road says from which degree, or never).
inline i64 poly_gcd(i64* A, i64* B, i64 dA, i64 dB, const Modulus& M, EuclidRoad road = EuclidRoad::tuned) {
    if (dB < 0) fail("division by zero");
    i64 *U = A, *V = B;
    i64 g = dA, f = dB;
    if (dB > dA) {
        std::swap(U, V);
        std::swap(g, f);
    }
    const bool scaled = exact_residues(A, dA, M.p) && exact_residues(B, dB, M.p);
    if (road != EuclidRoad::plain && scaled && hgcd::prefix_pays(U, g, V, f, M, half_gcd_from(road, M)))
        euclid_prefix<hgcd::Held>(U, V, g, f, nullptr, nullptr, nullptr, nullptr, half_gcd_from(road, M), M);
    for (;;) {
        i64 h;
        if (scaled && f > 0 && g - f == 1 && scaled_step_pays(f, M.p)) {
            h = scaled_step(U, V, f, scaled_quotient(U, g, V, f, M), M);
        } else if (f > 0 && g - f == 1) {
            h = sub_linear_reported(U, V, linear_quotient(U, g, V, f, M), g, f, M);
            if (h >= f) {  // the step did not reduce: say so and exchange without the stop test
                std::puts("failure");
                std::swap(U, V);
                g = f;
                f = h;
                continue;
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
