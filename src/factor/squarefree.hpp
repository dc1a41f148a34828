// Squarefree factorization over Z_p: f = prod g_i^i with the g_i squarefree and pairwise coprime.
// The gcd c = gcd(f, f') holds every factor of f once less, and those whose multiplicity p
// divides with the whole multiplicity; w = f/c is the product of the others, and the loop
// y = gcd(w, c), g = w/y, w = y, c = c/y peels them off by multiplicity (Musser's form of Yun's
// idea, which stays right over Z_p). What is left in c has a vanishing derivative: it is
// h(x^p) = h(x)^p (a^p = a in Z_p), and h is factored the same way, its exponents times p.
#pragma once

#include "factor/common.hpp"
#include "field/modulus.hpp"
#include "gcd/scratch.hpp"
#include "poly/basics.hpp"
#include "poly/degree.hpp"

namespace zp {

namespace detail {
// f = h(x^p) with h appended (exponent times p) when f's derivative vanishes; with a p that is
// not prime a vanishing derivative need not mean that: f is then appended as it is.
void squarefree_root(const i64* F, i64 n, FactorList& out, i64 mult, const Modulus& M);
}  // namespace detail

// F monic of residues, degree n >= 1 (read). Appends the squarefree factors of degree >= 1 with
// their multiplicities (times mult) to out, in increasing multiplicity within each power of p.
inline void squarefree(const i64* F, i64 n, FactorList& out, const Modulus& M, i64 mult = 1) {
    ScratchWords room(6 * (n + 1));
    i64* f = room.get();
    i64* c = f + (n + 1);
    i64* w = c + (n + 1);
    i64* y = w + (n + 1);
    i64* s = y + (n + 1);
    i64* t = s + (n + 1);
    poly_copy(F, n, f);
    const i64 dd = poly_derivative(f, n, t, M);
    if (dd < 0) return detail::squarefree_root(f, n, out, mult, M);
    i64 dc = gcd_of(f, n, t, dd, c, s, y, M);
    i64 dw = quotient(f, n, c, dc, w, s, M);
    for (i64 i = 1; dw > 0 && i <= n; ++i) {
        i64 dy = dc > 0 ? gcd_of(w, dw, c, dc, y, s, t, M) : 0;
        if (dc <= 0) y[0] = 1;
        if (dy > dw || dy > dc) break;  // only with a p that is not prime
        if (dy < dw) {
            const i64 dg = quotient(w, dw, y, dy, s, t, M);
            out.push(s, dg, i * mult);
        }
        poly_copy(y, dy, w);
        dw = dy;
        dc = quotient(c, dc, y, dy, c, t, M);
    }
    if (dc > 0) detail::squarefree_root(c, dc, out, mult, M);
}

inline void detail::squarefree_root(const i64* F, i64 n, FactorList& out, i64 mult, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    bool root = n % p == 0;
    for (i64 i = 0; root && i <= n; ++i)
        if (i % p != 0 && F[i] != 0) root = false;
    if (!root) return out.push(F, n, mult);
    const i64 m = n / p;
    ScratchWords h(m + 1);
    for (i64 i = 0; i <= m; ++i) h.get()[i] = F[i * p];
    squarefree(h.get(), m, out, M, mult * p);
}

}  // namespace zp
