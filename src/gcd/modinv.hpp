// Inverse of a polynomial modulo another, through the extended gcd on copies of the operands.
#pragma once

#include "field/fail.hpp"
#include "field/modulus.hpp"
#include "field/residue.hpp"
#include "gcd/gcdext.hpp"
#include "poly/basics.hpp"

namespace zp {

// A and M are degree bounds (leading zeros dropped, coefficients taken modulo p) and stay
// unchanged. G, S: dM + 1 words; W: dA + 2*dM + 3 words (copies of A and M, then the cofactor
// workspace). Stops with "A is zero" for a zero A, then with "deg(A) < deg(M) error" for a zero M
// or deg A >= deg M. Returns deg s (S the inverse) when the gcd is 1, else -deg gcd with the
// monic gcd in G.
inline i64 poly_modinv(const i64* A, const i64* Mp, i64 dA, i64 dM, i64* G, i64* S, i64* W, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    i64* a = W;
    for (i64 i = 0; i <= dA; ++i) a[i] = mod(A[i], p);
    dA = degree_scan(a, dA);
    if (dA < 0) fail("A is zero");
    i64* m = W + dA + 1;
    for (i64 i = 0; i <= dM; ++i) m[i] = mod(Mp[i], p);
    dM = degree_scan(m, dM);
    if (dM < 0 || dA >= dM) fail("deg(A) < deg(M) error");
    const GcdextResult r = poly_gcdext(a, m, dA, dM, G, S, nullptr, W + dA + dM + 2, M);
    return r.dG > 0 ? -r.dG : r.dS;
}

}  // namespace zp
