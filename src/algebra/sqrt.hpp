// The square root of a polynomial that is a perfect square, or the report that it is none.
//
// A = x^v * a with a(0) != 0: v must be even and a of even degree 2m. Over odd p the root of a
// is the power series sqrt(a) mod x^(m + 1) (poly/series.hpp: its recurrence when short, Newton
// doubling on a^(-1/2) when long); one squaring of the candidate checks it against A (a series
// root always exists when a(0) is a square; only the check tells whether its truncation squares
// to A). Over p = 2 squaring is the Frobenius map on coefficients:
// A = S(x)^2 = S(x^2), so A is a square exactly when its odd coefficients vanish.
// Of the two roots S and -S the one whose leading coefficient is at most (p - 1)/2 is returned
// (so a monic square has a monic root).
#pragma once

#include "field/fail.hpp"
#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "field/square_root.hpp"
#include "field/temp.hpp"
#include "poly/basics.hpp"
#include "poly/degree.hpp"
#include "poly/multiply.hpp"
#include "poly/series.hpp"
#include "poly/square.hpp"

namespace zp {

namespace algebra {

// A square root of the residue a modulo the odd p (field/square_root.hpp), or -1 when a is not a
// square (or p is not prime).
inline i64 sqrt_residue(i64 a, const Modulus& M) {
    if (a == 0) return 0;
    u64 r = 0;
    return detail::sqrt_mod(static_cast<u64>(a), M, &r) ? static_cast<i64>(r) : -1;
}

// The candidate S (degree dA/2) squared against A: its degree, the root with the smaller leading
// coefficient chosen, or -2. sq: dA + 1 words.
inline i64 check_root(const i64* A, i64 dA, i64* S, i64* sq, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    const i64 dS = dA / 2;
    if (S[dS] == 0) return -2;
    poly_sqr(S, sq, dS, M);
    for (i64 i = 0; i <= dA; ++i)
        if (sq[i] != A[i]) return -2;
    if (S[dS] > (p - 1) / 2) poly_negate(S, dS, p);
    return dS;
}

// S with S^2 = A into S[0..dA/2] for canonical A of exact degree dA; returns deg S (-1 for
// A = 0), or -2 when A is not a square (S then meaningless).
inline i64 poly_sqrt(const i64* A, i64 dA, i64* S, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    if (dA < 0) return -1;
    if ((dA & 1) != 0) return -2;
    if (p == 2) {
        for (i64 i = 1; i <= dA; i += 2)
            if (A[i] != 0) return -2;
        for (i64 i = 0; i <= dA / 2; ++i) S[i] = A[2 * i];
        return dA / 2;
    }
    i64 v = 0;
    while (A[v] == 0) ++v;
    if ((v & 1) != 0) return -2;
    const i64* a = A + v;
    const i64 n = dA - v, m = n / 2, K = m + 1;  // n even, as dA and v are
    const i64 r0 = sqrt_residue(a[0], M);
    if (r0 < 0) return -2;
    Temp<> tm;
    i64* sq = tm.take<i64>(dA + 1);
    if (sq == nullptr) fail(kOutOfMemory);
    for (i64 i = 0; i < v / 2; ++i) S[i] = 0;
    detail::series_sqrt(a, K, r0, S + v / 2, M);  // reads a[0..K-1]: K = m + 1 <= n + 1
    return check_root(A, dA, S, sq, M);
}

}  // namespace algebra

}  // namespace zp
