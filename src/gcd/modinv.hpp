// Inverse of a polynomial modulo another, through the extended gcd on copies of the operands.
#pragma once

#include "field/fail.hpp"
#include "field/modulus.hpp"
#include "gcd/gcdext.hpp"
#include "poly/basics.hpp"

namespace zp {

// A and M are degree bounds (leading zeros dropped) and stay unchanged. G, S: dM + 1 words;
// W: dA + 2*dM + 3 words (copies of A and M, then the cofactor workspace). Stops with "A is zero"
// for a zero A, then with "deg(A) < deg(M) error" for a zero M or deg A >= deg M. Returns deg s
// (S the inverse) when the gcd is 1, else -deg gcd with the monic gcd in G.
inline i64 poly_modinv(const i64* A, const i64* Mp, i64 dA, i64 dM, i64* G, i64* S, i64* W, const Modulus& M) {
    dA = degree_scan(A, dA);
    if (dA < 0) fail("A is zero");
    dM = degree_scan(Mp, dM);
    if (dM < 0 || dA >= dM) fail("deg(A) < deg(M) error");
    i64* a = W;
    i64* m = W + dA + 1;
    poly_copy(A, dA, a);
    poly_copy(Mp, dM, m);
    const GcdextResult r = poly_gcdext(a, m, dA, dM, G, S, nullptr, W + dA + dM + 2, M);
    return r.dG > 0 ? -r.dG : r.dS;
}

}  // namespace zp
