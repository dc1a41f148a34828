// The resultant of two polynomials from their remainder sequence, and the discriminant.
//
// For U of degree g >= V of degree f >= 1 with U = q*V + r (r of degree h):
//   res(U, V) = (-1)^(g*f) * lc(V)^(g - h) * res(V, r),   res(U, c) = c^g for a constant c,
// and res(U, V) = 0 when r = 0 with f >= 1. Short pairs run the plain sequence (linear steps in
// scaled form, gcd/scaled_step.hpp: the remainder comes out times l^2, l = lc(V), which divides
// res(V, r) by l^(2f)); long pairs take half-gcd rounds (gcd/half_gcd.hpp), which never form the
// remainders between their ends: the journal of the round's steps gives their degrees and
// quotients, and lc(r_(s+1)) = lc(r_s) / lc(q_s) gives their leading coefficients. The factors
// are gathered as numerator and denominator, with one inverse at the end.
#pragma once

#include <utility>

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "field/temp.hpp"
#include "gcd/euclid_step.hpp"
#include "gcd/half_gcd.hpp"
#include "gcd/scaled_step.hpp"
#include "poly/basics.hpp"
#include "poly/divide.hpp"
#include "poly/linear_step.hpp"

namespace zp {

namespace algebra {

// a^e for e >= 0: a few products for the short exponents of a normal sequence.
inline u64 power(u64 a, i64 e, const Modulus& M) {
    if (e > 4) return static_cast<u64>(powmod_rec(static_cast<i64>(a), e, static_cast<i64>(M.p), M.R));
    u64 r = 1 % M.p;
    for (i64 i = 0; i < e; ++i) r = mulrec(r, a, M.R);
    return r;
}

// prod l_s^(e_s) for exponents e_s >= 0 that do not rise from call to call, by prefix products:
// prod_s l_s^(e_s) = prod_s (l_0*...*l_s)^(e_s - e_(s+1)) (e after the last: 0), so that a
// normal sequence (e falling by 2 a step) costs three products a step instead of a power each.
struct FallingPowers {
    u64 prefix = 1, acc = 1;
    i64 last = 0;
    void add(u64 l, i64 e, const Modulus& M) {
        acc = mulrec(acc, power(prefix, last - e, M), M.R);
        prefix = mulrec(prefix, l, M.R);
        last = e;
    }
    u64 value(const Modulus& M) const { return mulrec(acc, power(prefix, last, M), M.R); }
};

// num / den with a sign: the resultant as it is gathered.
struct Fraction {
    u64 num = 1, den = 1;
    FallingPowers scaled;  // the scaled steps' l^(f + h - 1): f and h fall
    bool negative = false;
    void times(u64 a, i64 e, const Modulus& M) {
        if (e > 0) num = mulrec(num, power(a, e, M), M.R);
    }
    void over(u64 a, i64 e, const Modulus& M) {
        if (e > 0) den = mulrec(den, power(a, e, M), M.R);
    }
    void sign(i64 g, i64 f) { negative ^= ((g & f) & 1) != 0; }
    i64 value(const Modulus& M) const {
        const i64 p = static_cast<i64>(M.p);
        const u64 d = mulrec(den, scaled.value(M), M.R);
        i64 v = static_cast<i64>(mulrec(num, static_cast<u64>(modinv(static_cast<i64>(d), p)), M.R));
        return negative ? neg(v, p) : v;
    }
};

// Half-gcd rounds pay from this divisor degree on (the gcd's crossover, and never below the
// prefix's safe degree).
inline i64 resultant_half_gcd_from(const Modulus& M, EuclidRoad road) {
    if (road == EuclidRoad::plain) return i64{1} << 62;
    const i64 t = half_gcd_from(road, M, false);
    return t > kHalfGcdSafe ? t : kHalfGcdSafe;
}

// res(U, V) for canonical U (degree g) and V (degree f), g >= f >= 0, exact degrees, both
// destroyed; U and V need room 2g + 4 (the rounds swap buffers). The result in [0, p).
inline i64 resultant_sequence(i64* U, i64* V, i64 g, i64 f, const Modulus& M, EuclidRoad road) {
    Fraction acc;
    const i64 from = resultant_half_gcd_from(M, road);
    // The half-gcd's memory, taken once for the first (largest) round.
    Temp<> tm, scratch;
    i64 *c2 = nullptr, *d2 = nullptr;
    hgcd::Mat R{};
    hgcd::Journal jr;
    i64 arena_cap = 0;
    i64* arena_base = nullptr;
    bool rounds = f >= from && 2 * f >= g + 1;  // (equal degrees: a division first)
    if (rounds) {
        const i64 room = 2 * g + 4;
        const i64 total = 2 * room + 4 * (g / 2 + 3) + 3 * (g + 2) + (2 * g + 4) + hgcd::arena_words(g);
        hgcd::Arena all(tm.take<i64>(total), total);
        c2 = all.take(room);
        d2 = all.take(room);
        hgcd::take_mat(R, g / 2 + 3, all);
        jr.g = all.take(g + 2);
        jr.f = all.take(g + 2);
        jr.at = all.take(g + 2);
        jr.q = all.take(2 * g + 4);
        arena_cap = hgcd::arena_words(g);
        arena_base = all.take(arena_cap);
        rounds = arena_base != nullptr;
    }
    double* work = rounds ? scratch.take<double>(hgcd::sums_words(g)) : nullptr;
    const i64 work_words = hgcd::sums_words(g);
    const i64 base = half_gcd_base(road, M);
    for (;;) {
        if (f == 0) {
            acc.times(static_cast<u64>(V[0]), g, M);
            break;
        }
        if (rounds && g > f && f >= from && 2 * f >= g + 1) {
            hgcd::Arena ar(arena_base, arena_cap);
            jr.steps = jr.used = 0;
            hgcd::Ctx x{M, ar, jr, base, hgcd::Work{work, work != nullptr ? work_words : 0}};
            i64 dc2 = -1, dd2 = -1;
            if (hgcd::half_gcd(U, g, V, f, R, c2, dc2, d2, dd2, 0, x, 0) && jr.steps > 0) {
                const u64 l0 = static_cast<u64>(U[g]);
                u64 D = 1, den = 1;
                i64 E = 0;
                for (i64 s = 0; s < jr.steps; ++s) {
                    const i64 gs = jr.g[s], fs = jr.f[s], hs = s + 1 < jr.steps ? jr.f[s + 1] : dd2;
                    const i64* Q = jr.q + jr.at[s];
                    D = mulrec(D, static_cast<u64>(Q[gs - fs]), M.R);  // lc(r_(s+1)) = l0 / D
                    if (hs < 0) return 0;
                    acc.sign(gs, fs);
                    E += gs - hs;
                    den = mulrec(den, power(D, gs - hs, M), M.R);
                }
                acc.times(l0, E, M);
                acc.den = mulrec(acc.den, den, M.R);
                std::swap(U, c2);
                std::swap(V, d2);
                g = dc2;
                f = dd2;
                if (f < 0) return 0;
                continue;
            }
            rounds = false;  // no memory for the rounds: the plain steps from here
        }
        i64 h;
        const u64 l = static_cast<u64>(V[f]);
        if (g - f == 1 && scaled_step_pays(f, M.p)) {
            h = scaled_step(U, V, f, scaled_quotient(U, g, V, f, M), M);
            if (h < 0) return 0;
            // l^(g - h) over l^(2f): l^(f + h - 1) in the denominator (g = f + 1), falling
            acc.scaled.add(l, f + h - 1, M);
        } else {
            LinearQuotient q{};
            if (g - f == 1 && (q = linear_quotient(U, g, V, f, M)).ok)
                h = poly_sub_linear_multiple(U, V, q.q1, q.q0, g, f, M);
            else
                h = poly_divrem(U, V, g, f, M);
            if (h < 0) return 0;
            acc.times(l, g - h, M);
        }
        acc.sign(g, f);
        std::swap(U, V);
        g = f;
        f = h;
    }
    return acc.value(M);
}

// res(A, B) of any coefficients (reduced modulo p first) and degrees (lowered to the exact
// ones); 0 when either is zero, 1 for two non-zero constants.
inline i64 resultant(const i64* A, const i64* B, i64 dA, i64 dB, const Modulus& M,
                     EuclidRoad road = EuclidRoad::tuned) {
    const i64 p = static_cast<i64>(M.p);
    if (dA < 0 || dB < 0) return 0;
    const i64 g = dA > dB ? dA : dB;
    Temp<4096> tm;  // short operands on the stack
    i64* U = tm.take<i64>(2 * (2 * g + 4));
    if (U == nullptr) fail(kOutOfMemory);
    i64* V = U + 2 * g + 4;
    for (i64 i = 0; i <= dA; ++i) U[i] = mod(A[i], p);
    for (i64 i = 0; i <= dB; ++i) V[i] = mod(B[i], p);
    dA = degree_scan(U, dA);
    dB = degree_scan(V, dB);
    if (dA < 0 || dB < 0) return 0;
    bool negative = false;
    if (dB > dA) {
        std::swap(U, V);
        std::swap(dA, dB);
        negative = ((dA & dB) & 1) != 0;
    }
    const i64 r = resultant_sequence(U, V, dA, dB, M, road);
    return negative ? neg(r, p) : r;
}

// disc(A) = (-1)^(n(n-1)/2) res(A, A') / lc(A) for A of degree n >= 1, the resultant taken
// with A' at its formal degree n - 1 (lc(A)^(n - 1 - deg A') times the one at its true degree);
// 0 for degree below 1 (coefficients reduced, the degree lowered first).
inline i64 discriminant(const i64* A, i64 dA, const Modulus& M, EuclidRoad road = EuclidRoad::tuned) {
    const i64 p = static_cast<i64>(M.p);
    if (dA < 1) return 0;
    Temp<2048> tm;
    i64* a = tm.take<i64>(2 * dA + 2);
    if (a == nullptr) fail(kOutOfMemory);
    i64* b = a + dA + 1;
    for (i64 i = 0; i <= dA; ++i) a[i] = mod(A[i], p);
    const i64 n = degree_scan(a, dA);
    if (n < 1) return 0;
    const i64 e = poly_derivative(a, n, b, M);
    if (e < 0) return 0;  // A' = 0 (p divides every exponent): a repeated factor
    const u64 lc = static_cast<u64>(a[n]);
    u64 r = static_cast<u64>(resultant(a, b, n, e, M, road));
    const i64 k = n - 2 - e;  // the power of lc(A): from -1 up
    if (k >= 0)
        r = mulrec(r, static_cast<u64>(powmod_rec(static_cast<i64>(lc), k, p, M.R)), M.R);
    else
        r = mulrec(r, static_cast<u64>(modinv(static_cast<i64>(lc), p)), M.R);
    const bool negative = ((n * (n - 1) / 2) & 1) != 0;
    return negative ? neg(static_cast<i64>(r), p) : static_cast<i64>(r);
}

}  // namespace algebra

}  // namespace zp
