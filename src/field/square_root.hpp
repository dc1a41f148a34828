// Square roots of residues: the Jacobi symbol and Tonelli and Shanks (the roots of quadratics,
// the constant term of a power series' square root).
#pragma once

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"

namespace zp::detail {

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

}  // namespace zp::detail
