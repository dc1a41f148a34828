// Equal-degree factorization (Cantor and Zassenhaus): f, a product of distinct irreducibles of
// one degree d, splits by gcd(f, b) for a random a of degree below deg f, where for odd p
// b = N(a)^((p-1)/2) - 1 with the norm N(a) = a * a^p * ... * a^(p^(d-1)) (each factor's part
// of b is 0 or not with probability about 1/2 each), and for p = 2 b is the trace
// a + a^2 + ... + a^(2^(d-1)) (0 or 1 modulo each factor). The images a^(p^i) are Frobenius
// steps (factor/frobenius.hpp). The parts are split again from a stack, not by recursion.
#pragma once

#include <optional>

#include "factor/common.hpp"
#include "factor/compose.hpp"
#include "factor/frobenius.hpp"
#include "factor/ring.hpp"
#include "field/modulus.hpp"
#include "gcd/powmod.hpp"
#include "gcd/scratch.hpp"
#include "poly/addition.hpp"
#include "poly/basics.hpp"
#include "poly/degree.hpp"
#include "roots/split_quadratic.hpp"

namespace zp {

// The draws a part may take before it is given up as it is: a draw fails to split a product of
// two or more factors with probability about 1/2 at most, so the bound is met only where p is
// not prime (the result is then unspecified, but the call ends).
inline constexpr int kEqualDegreeDraws = 64;

// From this factor degree on the norm goes by doubling: N_2k = N_k * N_k(x^(p^k)) and
// x^(p^2k) = x^(p^k)(x^(p^k)), both compositions with one table of powers, and
// N_(2k+1) = a * N_2k(x^p), x^(p^(2k+1)) = x^(p^2k)(x^p) with the Frobenius table: about 2 log2 d
// compositions and log2 d tables, against d - 1 compositions one by one with one table.
inline constexpr i64 kNormDoublingFrom = 16;

// N = a * a^p * ... * a^(p^(d-1)) mod f (d >= 2) into N; X, T: scratch of dM words each.
inline i64 norm_by_doubling(const i64* a, i64 da, i64 d, const i64* xp, i64 dxp, Frobenius& frob, Ring& R, i64* N,
                            i64* X, i64* T) {
    const int top = 63 - __builtin_clzll(static_cast<u64>(d));
    poly_copy(a, da, N);
    i64 dN = da;
    poly_copy(xp, dxp, X);
    i64 dX = dxp;
    for (int bit = top - 1; bit >= 0; --bit) {
        const bool set = ((d >> bit) & 1) != 0;
        {
            ComposeTable table(X, dX, 2, R);
            const i64 dT = table.apply(N, dN, T);
            dN = R.mul(N, dN, T, dT, N);
            if (bit > 0 || set) {
                poly_copy(X, dX, T);
                dX = table.apply(T, dX, X);
            }
        }
        if (set) {
            const i64 dT = frob.apply(N, dN, T);
            dN = R.mul(a, da, T, dT, N);
            if (bit > 0) dX = frob.apply(X, dX, X);
        }
    }
    return dN;
}

// F monic of residues, degree n >= 1, a product of distinct irreducible factors of degree d
// (read); xp = x^p mod F (degree dxp). Appends the factors to out with exponent e, in the order
// the splits leave them. The draws come from seed alone.
inline void equal_degree(const i64* F, i64 n, i64 d, const i64* xp, i64 dxp, u64 seed, i64 e, FactorList& out,
                         const Modulus& M) {
    if (n <= d || d < 1) return out.push(F, n, e);
    const i64 p = static_cast<i64>(M.p);
    SplitRandom rng(seed);
    ScratchWords pieces_room(n);  // the parts, monic with the leading 1 left implicit: n words
    i64* pieces = pieces_room.get();
    poly_copy(F, n - 1, pieces);
    ScratchWords stack_room(2 * n + 2);
    i64* stack = stack_room.get();
    i64 top = 0;
    stack[top++] = 0;
    stack[top++] = n;
    ScratchWords work(10 * (n + 1));
    i64* f = work.get();
    i64* x = f + (n + 1);
    i64* a = x + (n + 1);
    i64* b = a + (n + 1);
    i64* t = b + (n + 1);
    i64* g = t + (n + 1);
    i64* s = g + (n + 1);
    i64* u = s + (n + 1);
    i64* W = u + (n + 1);  // 2(n + 1) words
    while (top > 0) {
        const i64 m = stack[--top];
        const i64 off = stack[--top];
        poly_copy(pieces + off, m - 1, f);
        f[m] = 1;
        if (m <= d) {
            out.push(f, m, e);
            continue;
        }
        if (m == 2 && d == 1 && p != 2) {  // two roots by the quadratic formula, no powering
            const i64 disc = sub(static_cast<i64>(mulrec(static_cast<u64>(f[1]), static_cast<u64>(f[1]), M.R)),
                                 static_cast<i64>(mulrec(4 % M.p, static_cast<u64>(f[0]), M.R)), p);
            u64 r = 0;
            if (disc != 0 && detail::sqrt_mod(static_cast<u64>(disc), M, &r)) {
                const i64 half = static_cast<i64>((M.p + 1) / 2);
                const i64 nb = neg(f[1], p);
                const i64 roots[2] = {static_cast<i64>(mulrec(static_cast<u64>(sub(nb, static_cast<i64>(r), p)), static_cast<u64>(half), M.R)),
                                      static_cast<i64>(mulrec(static_cast<u64>(add(nb, static_cast<i64>(r), p)), static_cast<u64>(half), M.R))};
                for (const i64 root : roots) {
                    const i64 lin[2] = {neg(root, p), 1};
                    out.push(lin, 1, e);
                }
                continue;
            }
        }
        Ring R(f, m, M);
        poly_copy(xp, dxp, x);
        const i64 dx = dxp >= m ? poly_divrem(x, f, dxp, m, M) : dxp;
        std::optional<Frobenius> frob;
        i64 dg = -1;
        for (int draw = 0; draw < kEqualDegreeDraws; ++draw) {
            for (i64 k = 0; k < m; ++k) a[k] = rng.below(static_cast<u64>(p));
            const i64 da = degree_scan(a, m - 1);
            if (da <= 0) continue;
            i64 db;
            if (p == 2) {  // the trace
                poly_copy(a, da, b);
                poly_copy(a, da, t);
                db = da;
                i64 dt = da;
                for (i64 i = 1; i < d; ++i) {
                    dt = R.sqr(t, dt, t);
                    db = degree_scan(b, poly_add(b, t, b, db, dt, p));
                }
            } else {  // the norm, then its power (p - 1)/2, less 1
                poly_copy(a, da, b);
                i64 dN = da;
                if (d >= kNormDoublingFrom && M.p >= kFrobeniusPowerBelow) {
                    if (!frob) frob.emplace(x, dx, 4, R);
                    dN = norm_by_doubling(a, da, d, x, dx, *frob, R, b, t, s);
                } else if (d > 1) {
                    if (!frob) frob.emplace(x, dx, 2 * (d - 1), R);
                    poly_copy(a, da, t);
                    i64 dt = da;
                    for (i64 i = 1; i < d; ++i) {
                        dt = frob->apply(t, dt, t);
                        dN = R.mul(b, dN, t, dt, b);
                    }
                }
                if (dN < 0) continue;
                db = poly_powmod(b, (p - 1) / 2, f, dN, m, u, W, M);
                if (db < 0) continue;
                poly_copy(u, db, b);
                b[0] = sub(b[0], 1, p);
                db = degree_scan(b, db);
            }
            if (db <= 0) continue;
            dg = gcd_of(f, m, b, db, g, s, u, M);
            if (dg > 0 && dg < m) break;
            dg = -1;
        }
        if (dg < 0) {
            out.push(f, m, e);
            continue;
        }
        const i64 dq = quotient(f, m, g, dg, t, s, M);
        poly_copy(g, dg - 1, pieces + off);
        poly_copy(t, dq - 1, pieces + off + dg);
        stack[top++] = off;
        stack[top++] = dg;
        stack[top++] = off + dg;
        stack[top++] = dq;
    }
}

}  // namespace zp
