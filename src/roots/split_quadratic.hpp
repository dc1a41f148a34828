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
#include "field/square_root.hpp"

namespace zp {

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
