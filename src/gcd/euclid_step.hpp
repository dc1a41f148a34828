// One step of a Euclidean remainder sequence when the dividend's degree exceeds the divisor's by
// one: the two quotient coefficients directly, then U - (q1*x + q0)*V in one pass. Cheaper than
// a general division, and the normal case in a sequence without degree jumps.
#pragma once

#include <cstdio>

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "poly/degree.hpp"
#include "poly/linear_step.hpp"

namespace zp {

// The operand of a remainder sequence as the polynomial it stands for: every coefficient brought
// into [0, p) and the degree lowered to the exact one. Operands of residues with exact degrees
// (the contract) pass with one comparison a coefficient and are left as they are. Afterwards
// every step of the sequence lowers the divisor's degree, so the loops end for every input.
// exact_residues: the operand is already so (every coefficient a residue, the leading one non-zero).
inline bool exact_residues(const i64* A, i64 d, u64 p) { return d >= 0 && A[d] != 0 && canonical(A, d + 1, p); }
inline i64 exact_operand(i64* A, i64 d, u64 p) {
    if (exact_residues(A, d, p)) return d;
    const i64 ps = static_cast<i64>(p);
    for (i64 i = 0; i <= d; ++i) A[i] = mod(A[i], ps);
    return degree_scan(A, d);
}

struct LinearQuotient {
    u64 q1;   // coefficient of x
    u64 q0;   // constant
    bool ok;  // V[f] has an inverse, so the step lowers the degree
};

// Quotient of U (degree g = f + 1) by V (degree f >= 1, V[f] != 0): with m = 1/V[f],
// q1 = U[g]*m and q0 = m*(U[g-1] - q1*V[f-1]). One scalar inverse and three reciprocal products.
// When V[f] has no inverse (p not prime) m = 0 and so is the quotient: the step leaves U as it
// is, and the loops divide instead, which always lowers the degree.
inline LinearQuotient linear_quotient(const i64* U, i64 g, const i64* V, i64 f, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    const i64 m = modinv(V[f], p);
    const u64 ms = shifted(static_cast<u64>(m), M.R);
    const u64 q1 = mul_shifted(static_cast<u64>(U[g]), ms, M.R);
    const i64 t = sub(U[g - 1], static_cast<i64>(mulrec(q1, static_cast<u64>(V[f - 1]), M.R)), p);
    return {q1, mul_shifted(static_cast<u64>(t), ms, M.R), m != 0};
}

// A = A - (q.q1*x + q.q0)*B with the linear step's report: when the result keeps the degree dA
// (the leading terms failed to cancel) the line is printed and the step goes on. Returns the
// new degree of A.
inline i64 sub_linear_reported(i64* A, const i64* B, const LinearQuotient& q, i64 dA, i64 dB, const Modulus& M) {
    if (dB < 0) return dA;
    const i64 d = poly_sub_linear_multiple(A, B, q.q1, q.q0, dA, dB, M);
    if (d == dA) std::printf("polsubmul failure: dAin=%d dAout=%d\n", static_cast<int>(d), static_cast<int>(d));
    return d;
}

}  // namespace zp
