// The seeded split of a quadratic with two distinct non-zero roots, without polynomial powering:
// the roots come from the quadratic formula, and a draw r splits x^2 + b*x + c exactly when one
// root a has a + r a non-residue (the gcd of f with (x + r)^((p-1)/2) + 1 collects those), which
// the Jacobi symbol tells in a few divisions. The same draws are taken and the same roots
// written in the same order, and F is left as the split leaves it.
#pragma once

#include "field/fail.hpp"
#include "field/modulus.hpp"
#include "field/random.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"

namespace zp {

namespace detail {

// The Jacobi symbol (a / n) for odd n > a >= 0: 1, -1, or 0 when gcd(a, n) > 1.
inline int jacobi(u64 a, u64 n) {
    int t = 1;
    while (a != 0) {
        const int z = __builtin_ctzll(a);
        a >>= z;
        if ((z & 1) != 0 && ((n & 7) == 3 || (n & 7) == 5)) t = -t;
        if ((a & 3) == 3 && (n & 3) == 3) t = -t;
        const u64 r = n % a;
        n = a;
        a = r;
    }
    return n == 1 ? t : 0;
}

// A square root of the residue a != 0 modulo the odd p by Tonelli and Shanks; false when none is
// found (a non-residue, or p not prime: every loop is bounded, the root is checked).
inline bool sqrt_mod(u64 a, const Modulus& M, u64* root) {
    const u64 p = M.p;
    const auto mul = [&](u64 x, u64 y) { return mulrec(x, y, M.R); };
    u64 q = p - 1;
    const int s = __builtin_ctzll(q);
    q >>= s;
    const u64 w = static_cast<u64>(powmod_rec(static_cast<i64>(a), static_cast<i64>(q / 2), static_cast<i64>(p), M.R));
    u64 r = mul(w, a), t = mul(w, r);  // a^((q+1)/2), a^q
    if (t != 1) {
        u64 z = 2;
        while (z < p && jacobi(z, p) != -1) {
            if (++z == 1000) return false;
        }
        if (z >= p) return false;
        u64 c = static_cast<u64>(powmod_rec(static_cast<i64>(z), static_cast<i64>(q), static_cast<i64>(p), M.R));
        int m = s;
        while (t != 1) {
            int i = 0;
            for (u64 u = t; u != 1 && i < m; ++i) u = mul(u, u);
            if (i >= m) return false;
            u64 b = c;
            for (int j = 0; j < m - i - 1; ++j) b = mul(b, b);
            m = i;
            c = mul(b, b);
            t = mul(t, c);
            r = mul(r, b);
        }
    }
    *root = r;
    return mul(r, r) == a;
}

}  // namespace detail

// F = x^2 + F[1]*x + F[0] monic, residues, p odd: when it has two distinct non-zero roots, the
// split's draws, roots (the cofactor's first) and final F, and true; false (nothing drawn or
// written) otherwise, for the general split.
inline bool split_quadratic(i64* F, i64* roots, const Modulus& M, int draws) {
    const u64 p = M.p;
    const i64 ps = static_cast<i64>(p);
    const u64 b = static_cast<u64>(F[1]), c = static_cast<u64>(F[0]);
    if (c == 0 || b >= p || c >= p) return false;
    const u64 b2 = mulrec(b, b, M.R), c4 = mulrec(c, 4 % p, M.R);
    const u64 disc = static_cast<u64>(sub(static_cast<i64>(b2), static_cast<i64>(c4), ps));
    if (disc == 0 || detail::jacobi(disc, p) != 1) return false;
    u64 s = 0;
    if (!detail::sqrt_mod(disc, M, &s)) return false;
    const u64 half = (p + 1) / 2;  // 1/2
    const i64 nb = neg(static_cast<i64>(b), ps);
    const i64 r1 = static_cast<i64>(mulrec(static_cast<u64>(add(nb, static_cast<i64>(s), ps)), half, M.R));
    const i64 r2 = static_cast<i64>(mulrec(static_cast<u64>(sub(nb, static_cast<i64>(s), ps)), half, M.R));
    if (add(r1, r2, ps) != nb || mulrec(static_cast<u64>(r1), static_cast<u64>(r2), M.R) != c) return false;
    for (int draw = 0;; ++draw) {
        if (draw == draws) fail(kNoSplit);
        const i64 r = rand_below(ps);
        const bool n1 = detail::jacobi(static_cast<u64>(add(r1, r, ps)), p) == -1;
        const bool n2 = detail::jacobi(static_cast<u64>(add(r2, r, ps)), p) == -1;
        if (n1 == n2) continue;
        const i64 g = n1 ? r1 : r2;  // the gcd's root
        roots[0] = n1 ? r2 : r1;
        roots[1] = g;
        F[0] = neg(g, ps);
        F[1] = 1;
        return true;
    }
}

}  // namespace zp
