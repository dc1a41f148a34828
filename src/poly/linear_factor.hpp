// Multiplication by x + a and division by x - a, in one pass each.
#pragma once

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"

namespace zp {

// A (degree d) = (x + a)*A, degree d + 1; A needs room for d + 2. New A[i] = old A[i-1] +
// a*old A[i], computed from the top down so that each old coefficient is read before its place
// is written. For d < 0 only A[0] = 0 is set.
inline void poly_mul_linear(i64* A, i64 d, u64 a, const Modulus& M) {
    if (d < 0) {
        A[0] = 0;
        return;
    }
    const i64 p = static_cast<i64>(M.p);
    const u64 as = shifted(a, M.R);
    i64 above = A[d];
    A[d + 1] = above;
    for (i64 i = d; i >= 1; --i) {
        const i64 below = A[i - 1];
        A[i] = add(below, static_cast<i64>(mul_shifted(static_cast<u64>(above), as, M.R)), p);
        above = below;
    }
    A[0] = static_cast<i64>(mul_shifted(static_cast<u64>(above), as, M.R));
}

// Synthetic division of A (degree d >= 0) by x - a: the quotient goes to Q[0..d-1], Q[d] keeps
// A[d], and the remainder A(a) is returned. With h_d = A[d] and h_{i-1} = A[i-1] + a*h_i, the
// quotient's coefficient of x^(i-1) is h_i and the remainder h_0; each A[i-1] is read before
// Q[i-1] is written, so Q may be A. For d < 0 (the zero polynomial) nothing is written and 0 is
// returned.
inline u64 poly_div_linear(const i64* A, i64 d, u64 a, i64* Q, const Modulus& M) {
    if (d < 0) return 0;
    const i64 p = static_cast<i64>(M.p);
    const u64 as = shifted(a, M.R);
    i64 h = A[d];
    Q[d] = h;
    for (i64 i = d; i >= 1; --i) {
        const i64 next = A[i - 1];
        Q[i - 1] = h;
        h = add(next, static_cast<i64>(mul_shifted(static_cast<u64>(h), as, M.R)), p);
    }
    return static_cast<u64>(h);
}

}  // namespace zp
