// The square root of a polynomial that is a perfect square, or the report that it is none.
//
// A = x^v * a with a(0) != 0: v must be even and a of even degree 2m. Over odd p the root of a
// is the power series sqrt(a) mod x^(m + 1): y = a^(-1/2) by Newton doubling,
// y' = y + y*(1 - a*y^2)/2, then s = a*y; one squaring of the candidate checks it against A
// (a series root always exists when a(0) is a square; only the check tells whether its
// truncation squares to A). Over p = 2 squaring is the Frobenius map on coefficients:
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

// Up to this many root coefficients the classical recurrence (one inverse, k/2 products for the
// k-th coefficient) costs less than Newton's products.
inline constexpr i64 kSqrtClassicalMax = 128;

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
    i64* y = tm.take<i64>(K);
    i64* t = tm.take<i64>(2 * K + 1);
    i64* u = tm.take<i64>(2 * K + 1);
    i64* sq = tm.take<i64>(dA + 1);
    if (y == nullptr || t == nullptr || u == nullptr || sq == nullptr) fail(kOutOfMemory);
    const i64 half = (p + 1) / 2;  // 1/2
    if (K <= kSqrtClassicalMax) {
        // s_k = (a_k - sum_(0<i<k) s_i s_(k-i)) / (2 s_0), the sum over its halves once
        const u64 inv2s0 = static_cast<u64>(mulrec(static_cast<u64>(modinv(r0, p)), static_cast<u64>(half), M.R));
        for (i64 i = 0; i < v / 2; ++i) S[i] = 0;
        i64* s = S + v / 2;
        s[0] = r0;
        for (i64 k = 1; k < K; ++k) {
            i64 sum = 0;
            for (i64 i = 1; 2 * i < k; ++i)
                sum = add(sum, static_cast<i64>(mulrec(static_cast<u64>(s[i]), static_cast<u64>(s[k - i]), M.R)), p);
            sum = add(sum, sum, p);
            if ((k & 1) == 0) sum = add(sum, static_cast<i64>(mulrec(static_cast<u64>(s[k / 2]), static_cast<u64>(s[k / 2]), M.R)), p);
            s[k] = static_cast<i64>(mulrec(static_cast<u64>(sub(k <= n ? a[k] : 0, sum, p)), inv2s0, M.R));
        }
        return check_root(A, dA, S, sq, M);
    }
    y[0] = modinv(r0, p);
    for (i64 k = 1; k < K;) {
        const i64 k2 = 2 * k < K ? 2 * k : K;
        // e = 1 - a*y^2 mod x^k2 (its words below k vanish), y += y*e/2
        poly_sqr(y, t, k - 1, M);                       // 2k - 1 words
        const i64 na = (n < k2 - 1 ? n : k2 - 1);
        poly_mul(a, t, u, na, k2 - 1 < 2 * k - 2 ? k2 - 1 : 2 * k - 2, M);
        const i64 de = k2 - 1 - k;  // e / x^k: words k..k2-1 of -(a*y^2)
        for (i64 i = 0; i <= de; ++i) t[i] = neg(u[k + i], p);
        const i64 dE = degree_scan(t, de);
        if (dE >= 0) {
            poly_mul(y, t, u, k - 1 < de ? k - 1 : de, dE, M);  // only the words below k2 - k count
            const u64 hs = shifted(static_cast<u64>(half), M.R);
            for (i64 i = 0; i < k2 - k; ++i)
                y[k + i] = i <= (k - 1 < de ? k - 1 : de) + dE
                               ? static_cast<i64>(mul_shifted(static_cast<u64>(u[i]), hs, M.R))
                               : 0;
        } else {
            for (i64 i = k; i < k2; ++i) y[i] = 0;
        }
        k = k2;
    }
    // s = a*y mod x^K, then S = x^(v/2)*s
    const i64 dy = degree_scan(y, K - 1);
    poly_mul(a, y, u, n < K - 1 ? n : K - 1, dy, M);
    for (i64 i = 0; i < v / 2; ++i) S[i] = 0;
    for (i64 i = 0; i < K; ++i) S[v / 2 + i] = i <= (n < K - 1 ? n : K - 1) + dy ? u[i] : 0;
    return check_root(A, dA, S, sq, M);
}

}  // namespace algebra

}  // namespace zp
