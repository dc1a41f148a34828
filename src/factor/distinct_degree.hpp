// Distinct-degree factorization of a squarefree monic f by baby steps and giant steps (Kaltofen
// and Shoup): with l about sqrt(n/2), the baby steps h_i = x^(p^i) mod f (i < l) and the giant
// steps H_j = x^(p^(l*j)) mod f, every irreducible factor of degree d in (l(j-1), lj] divides
// the interval product I_j = prod_i (H_j - h_i) and no earlier one; gcd(f, I_j) collects them,
// and gcds with the single H_j - h_i (d = lj - i, from the smallest d up) sort them by degree.
// The baby steps are Frobenius images of each other (t -> t(x^p)), the giant steps compositions
// with H_1 = h_l, each a modular composition with powers made once. A remainder of degree below
// 2(lj + 1) with no factor of degree <= lj is irreducible and ends the loop.
#pragma once

#include "factor/common.hpp"
#include "factor/compose.hpp"
#include "factor/frobenius.hpp"
#include "factor/ring.hpp"
#include "field/modulus.hpp"
#include "gcd/scratch.hpp"
#include "poly/basics.hpp"
#include "poly/degree.hpp"

namespace zp {

// F monic squarefree of residues, degree n >= 1 (read); xp = x^p mod F (degree dxp). Appends
// to out, with degree d in the exponent slot, the product of the irreducible factors of each
// degree d that occurs, in increasing d. With a p that is not prime the parts are unspecified,
// their degrees still summing to n.
namespace detail {
// The baby steps and giant steps on F (degree n >= 2), with no factor of degree <= done.
inline void distinct_degree_steps(const i64* F, i64 n, const i64* xp, i64 dxp, i64 done, FactorList& out, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    i64 l = 1;
    while (2 * l * l < n) ++l;
    std::optional<Ring> ring;  // modulo F, then modulo the part left when it has shrunk enough
    ring.emplace(F, n, M);
    ScratchWords hroom((l + 1) * n);
    i64* h = hroom.get();
    ScratchInts hdeg(l + 1);
    int* hd = hdeg.get();
    // h_0 = x, h_1 = x^p, h_i = h_(i-1)^p
    for (i64 k = 0; k < n; ++k) h[k] = 0;
    h[1] = 1;  // n >= 2
    hd[0] = 1;
    poly_copy(xp, dxp, h + n);
    hd[1] = static_cast<int>(dxp);
    {
        Frobenius frob(xp, dxp, l, *ring);
        for (i64 i = 2; i <= l; ++i) hd[i] = static_cast<int>(frob.apply(h + (i - 1) * n, hd[i - 1], h + i * n));
    }
    const i64* H1 = h + l * n;
    i64 dH1 = hd[l];
    ScratchWords work(9 * (n + 1));
    i64* Hj = work.get();
    i64* I = Hj + (n + 1);
    i64* D = I + (n + 1);
    i64* fs = D + (n + 1);  // the part of f not yet split off
    i64* g = fs + (n + 1);
    i64* gi = g + (n + 1);
    i64* s = gi + (n + 1);
    i64* t = s + (n + 1);
    i64* Mc = t + (n + 1);  // the modulus after a switch
    i64 nc = n;
    poly_copy(F, n, fs);
    i64 nf = n;
    poly_copy(H1, dH1, Hj);
    i64 dHj = dH1;
    std::optional<ComposeTable> giant;
    i64 steps = (n + 2 * l - 1) / (2 * l);
    for (i64 j = 1; nf > 0; ++j) {
        const i64 lo = l * (j - 1) > done ? l * (j - 1) : done;
        if (nf < 2 * (lo + 1)) {
            out.push(fs, nf, nf);
            break;
        }
        if (j > 1) {
            if (!giant) giant.emplace(H1, dH1, steps, *ring);
            poly_copy(Hj, dHj, D);
            dHj = giant->apply(D, dHj, Hj);
        }
        // I = prod over i < l of (H_j - h_i) mod f
        i64 dI = -1;
        for (i64 i = 0; i < l; ++i) {
            const i64 dd = poly_sub(Hj, h + i * n, D, dHj, hd[i], p);
            const i64 ds = degree_scan(D, dd);
            if (dI < 0 && i == 0) {
                poly_copy(D, ds, I);
                dI = ds;
            } else {
                dI = ring->mul(I, dI, D, ds, I);
            }
            if (dI < 0) break;  // a zero product: gcd(fs, 0) = fs below
        }
        const i64 dg = gcd_of(fs, nf, I, dI, g, s, t, M);
        if (dg <= 0) continue;
        nf = quotient(fs, nf, g, dg, fs, s, M);
        i64 dgr = dg;
        for (i64 i = l - 1; i >= 0 && dgr > 0; --i) {
            const i64 d = l * j - i;
            if (dgr == d) break;  // one factor of degree d left
            // (H_j - h_i) mod g, then its gcd with g
            const i64 dd = degree_scan(D, poly_sub(Hj, h + i * n, D, dHj, hd[i], p));
            const i64 dr = dd >= dgr ? poly_divrem(D, g, dd, dgr, M) : dd;
            const i64 dgi = gcd_of(g, dgr, D, dr, gi, s, t, M);
            if (dgi <= 0) continue;
            out.push(gi, dgi, d);
            dgr = quotient(g, dgr, gi, dgi, g, s, M);
        }
        if (dgr > 0) {
            // the last factor's degree, lj - i at the exit (the whole remainder when p is not prime)
            i64 d = dgr;
            out.push(g, dgr, d);
        }
        // When the part left is at most 3/4 of the modulus, the steps go on modulo that part:
        // the baby steps, H_j and H_1 reduced once, the giant steps' table made again.
        if (nf >= 4 && 4 * nf <= 3 * nc && nf >= 2 * (l * j + 1)) {
            giant.reset();
            ring.reset();
            poly_copy(fs, nf, Mc);
            nc = nf;
            ring.emplace(Mc, nc, M);
            for (i64 i = 0; i <= l; ++i)
                if (hd[i] >= nc) hd[i] = static_cast<int>(poly_divrem(h + i * n, Mc, hd[i], nc, M));
            if (dHj >= nc) dHj = poly_divrem(Hj, Mc, dHj, nc, M);
            dH1 = hd[l];
            steps = (nf / 2 - l * j) / l + 1;
        }
    }
}

}  // namespace detail

// F monic squarefree of residues, degree n >= 1 (read); xp = x^p mod F (degree dxp). Appends
// to out, with degree d in the exponent slot, the product of the irreducible factors of each
// degree d that occurs, in increasing d. The linear factors go first, as gcd(f, x^p - x) (x^p is
// there already): the steps then run modulo the rest, often much shorter (products of small
// factors, x^n - 1). With a p that is not prime the parts are unspecified, their degrees still
// summing to n.
inline void distinct_degree(const i64* F, i64 n, const i64* xp, i64 dxp, FactorList& out, const Modulus& M) {
    if (n <= 1) return out.push(F, n, n);
    const i64 p = static_cast<i64>(M.p);
    ScratchWords room(5 * (n + 1));
    i64* z = room.get();
    i64* g = z + (n + 1);
    i64* s = g + (n + 1);
    i64* t = s + (n + 1);
    i64* rest = t + (n + 1);
    const i64 X[2] = {0, 1};
    const i64 dz = degree_scan(z, poly_sub(xp, X, z, dxp, 1, p));
    const i64 dg = gcd_of(F, n, z, dz, g, s, t, M);
    if (dg <= 0) return detail::distinct_degree_steps(F, n, xp, dxp, 1, out, M);
    out.push(g, dg, 1);
    if (dg >= n) return;
    const i64 nr = quotient(F, n, g, dg, rest, s, M);
    if (nr < 4) return out.push(rest, nr, nr);  // no roots: irreducible
    poly_copy(xp, dxp, z);
    const i64 dx = dxp >= nr ? poly_divrem(z, rest, dxp, nr, M) : dxp;
    detail::distinct_degree_steps(rest, nr, z, dx, 1, out, M);
}

}  // namespace zp
