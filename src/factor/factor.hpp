// Complete factorization over Z_p: the squarefree parts (factor/squarefree.hpp), each split by
// degree (factor/distinct_degree.hpp) and each degree's part into its irreducible factors
// (factor/equal_degree.hpp); then the factors sorted. And Rabin's irreducibility test.
#pragma once

#include <algorithm>

#include "factor/common.hpp"
#include "factor/compose.hpp"
#include "factor/distinct_degree.hpp"
#include "factor/equal_degree.hpp"
#include "factor/frobenius.hpp"
#include "factor/ring.hpp"
#include "factor/squarefree.hpp"
#include "field/fail.hpp"
#include "field/modulus.hpp"
#include "gcd/euclid_step.hpp"
#include "gcd/scratch.hpp"
#include "poly/basics.hpp"
#include "poly/degree.hpp"

namespace zp {

// The seed of the splits inside the complete factorization (the sorted result does not depend
// on it; only the time does).
inline constexpr u64 kFactorSeed = 0x2545f4914f6cdd1dull;

// The polynomial meant by F[0..d] (residues, exact degree) in f (d + 1 words), its leading
// coefficient in *lc and f made monic; stops with "f is zero" for the zero polynomial.
inline i64 factor_operand(const i64* F, i64 d, i64* f, i64* lc, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    for (i64 i = 0; i <= d; ++i) f[i] = mod(F[i], p);
    d = degree_scan(f, d);
    if (d < 0) fail(kZeroPolynomial);
    *lc = f[d];
    poly_make_monic(f, d, M.p);
    return d;
}

// Sorts the list in place by degree, then by the coefficients from x^0 up (the exponents ride
// along); T: the list's words, I: its entry count of ints, scratch.
inline void sort_factors(FactorList& L, i64* T, int* I) {
    ScratchWords offsets(L.count + 1);
    i64* off = offsets.get();
    off[0] = 0;
    for (i64 k = 0; k < L.count; ++k) off[k + 1] = off[k] + L.dG[k] + 1;
    ScratchWords order_room(L.count);
    i64* order = order_room.get();
    for (i64 k = 0; k < L.count; ++k) order[k] = k;
    std::sort(order, order + L.count, [&](i64 u, i64 v) {
        if (L.dG[u] != L.dG[v]) return L.dG[u] < L.dG[v];
        const i64* a = L.G + off[u];
        const i64* b = L.G + off[v];
        for (i64 i = 0; i < L.dG[u]; ++i)
            if (a[i] != b[i]) return a[i] < b[i];
        return L.e[u] < L.e[v];
    });
    poly_copy(L.G, L.used - 1, T);
    for (i64 k = 0; k < L.count; ++k) I[k] = L.dG[k];
    i64 at = 0;
    for (i64 k = 0; k < L.count; ++k) {
        const i64 o = order[k];
        poly_copy(T + off[o], I[o], L.G + at);
        at += I[o] + 1;
    }
    for (i64 k = 0; k < L.count; ++k) L.dG[k] = I[order[k]];
    for (i64 k = 0; k < L.count; ++k) I[k] = L.e[k];
    for (i64 k = 0; k < L.count; ++k) L.e[k] = I[order[k]];
}

// The monic irreducible factors of f (monic, degree n >= 1) with multiplicities into out (room
// 2n words, n entries), sorted.
inline void factor_monic(const i64* f, i64 n, FactorList& out, const Modulus& M) {
    ScratchWords sq_words(2 * n + 2), part_words(2 * n + 2), x_words(n + 1), t_words(2 * n + 2);
    ScratchInts sq_ints(3 * n + 3), part_ints(2 * n + 2);
    FactorList sq{sq_words.get(), sq_ints.get(), sq_ints.get() + (n + 1)};
    squarefree(f, n, sq, M);
    i64 at = 0;
    for (i64 k = 0; k < sq.count; ++k) {
        const i64* g = sq.G + at;
        const i64 dg = sq.dG[k];
        at += dg + 1;
        if (dg == 1) {
            out.push(g, 1, sq.e[k]);
            continue;
        }
        i64* x = x_words.get();
        const i64 dx = x_to_the_p(g, dg, x, M);
        FactorList parts{part_words.get(), part_ints.get(), part_ints.get() + (n + 1)};
        distinct_degree(g, dg, x, dx, parts, M);
        i64 pat = 0;
        for (i64 j = 0; j < parts.count; ++j) {
            const i64* h = parts.G + pat;
            const i64 dh = parts.dG[j];
            pat += dh + 1;
            const i64 d = parts.e[j];
            if (dh <= d) {
                out.push(h, dh, sq.e[k]);
                continue;
            }
            i64* xh = t_words.get();
            poly_copy(x, dx, xh);
            const i64 dxh = dx >= dh ? poly_divrem(xh, h, dx, dh, M) : dx;
            equal_degree(h, dh, d, xh, dxh, kFactorSeed + static_cast<u64>(out.count), sq.e[k], out, M);
        }
    }
    ScratchWords T(out.used + 1);
    ScratchInts I(out.count + 1);
    sort_factors(out, T.get(), I.get());
}

// Rabin's test for f monic of residues, degree n >= 1: f is irreducible iff x^(p^n) = x mod f
// and gcd(x^(p^(n/q)) - x, f) = 1 for every prime q dividing n. The powers x^(p^k) come by
// doubling, x^(p^(2k)) = x^(p^k) composed with itself, and x^(p^(k+1)) = x^(p^k) composed with
// x^p (its powers kept). A root (gcd with x^p - x) is looked for first: most polynomials have one.
inline bool irreducible_monic(const i64* f, i64 n, const Modulus& M) {
    if (n == 1) return true;
    if (f[0] == 0) return false;
    const i64 p = static_cast<i64>(M.p);
    Ring R(f, n, M);
    ScratchWords room(8 * (n + 1));
    i64* xp = room.get();
    i64* y = xp + (n + 1);
    i64* z = y + (n + 1);
    i64* s = z + (n + 1);
    i64* t = s + (n + 1);
    i64* g = t + (n + 1);
    const i64 dxp = x_to_the_p(f, n, xp, M);
    const i64 X[2] = {0, 1};
    // gcd(f, v - x) == 1 for v of degree dv
    const auto coprime_minus_x = [&](const i64* v, i64 dv) {
        poly_copy(v, dv, z);
        const i64 dz = degree_scan(z, poly_sub(v, X, z, dv, 1, p));
        return gcd_of(f, n, z, dz, g, s, t, M) == 0;
    };
    if (!coprime_minus_x(xp, dxp)) return false;
    i64 q_primes[32];
    int nq = 0;
    {
        i64 r = n;
        for (i64 q = 2; q * q <= r; ++q)
            if (r % q == 0) {
                q_primes[nq++] = q;
                while (r % q == 0) r /= q;
            }
        if (r > 1) q_primes[nq++] = r;
    }
    std::optional<Frobenius> frob;
    // y = x^(p^k) mod f
    const auto frobenius_power = [&](i64 k) {
        int top = 63 - __builtin_clzll(static_cast<u64>(k));
        poly_copy(xp, dxp, y);
        i64 dy = dxp;
        for (int bit = top - 1; bit >= 0; --bit) {
            poly_copy(y, dy, z);
            dy = compose_mod(z, dy, z, dy, R, y);
            if ((k >> bit) & 1) {
                if (!frob) frob.emplace(xp, dxp, 4, R);
                dy = frob->apply(y, dy, y);
            }
        }
        return dy;
    };
    // For an even n the half power serves both its own gcd and x^(p^n), one composition away.
    i64 dn;
    int first = 0;
    if (n % 2 == 0) {
        const i64 dh = frobenius_power(n / 2);
        if (!coprime_minus_x(y, dh)) return false;
        poly_copy(y, dh, z);
        dn = compose_mod(z, dh, z, dh, R, y);
        first = 1;  // q_primes[0] == 2
    } else {
        dn = frobenius_power(n);
    }
    if (dn != 1 || y[1] != 1 || y[0] != 0) return false;
    for (int i = first; i < nq; ++i) {
        const i64 dk = frobenius_power(n / q_primes[i]);
        if (!coprime_minus_x(y, dk)) return false;
    }
    return true;
}

}  // namespace zp
