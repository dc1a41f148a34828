// All distinct roots in Z_p of a dense polynomial: the root 0 first, then the product of the
// distinct linear factors as gcd(f, x^(p-1) - 1), split by the seeded random splitting. Prints
// its progress and the times of the two expensive steps (processor clock, whole milliseconds).
#pragma once

#include <cstdio>
#include <ctime>

#include "field/modulus.hpp"
#include "field/residue.hpp"
#include "field/fail.hpp"
#include "gcd/euclid_step.hpp"
#include "gcd/gcd.hpp"
#include "gcd/powmod.hpp"
#include "poly/basics.hpp"
#include "roots/split.hpp"
#include "zpoly.h"

namespace zp {

namespace detail {
// Processor-clock difference in whole milliseconds (the clock ticks in microseconds).
inline unsigned long elapsed_ms(std::clock_t t0, std::clock_t t1) {
    return static_cast<unsigned long>(static_cast<i64>(t1 - t0) / 1000);
}
}  // namespace detail

// The generator state the splitting starts from, so the same input gives the same roots.
inline constexpr u64 kSplitSeed = 1;
inline constexpr u64 kSplitMultiplier = 0x5851f42d4c957f2bull;

// F: degree d >= 0, F[d] != 0; overwritten (made monic, replaced by the gcd, then the split's
// storage). Coefficients outside [0, p) are reduced and d lowered to the exact degree first; the
// zero polynomial stops with "f is zero". roots: d entries; W: 3*d words. Returns the number of
// distinct roots written.
inline i64 poly_roots(i64* F, i64 d, i64* roots, i64* W, const Modulus& M) {
    d = exact_operand(F, d, M.p);
    if (d < 0) fail(kZeroPolynomial);
    std::printf("roots: deg(f)=%d\n", static_cast<int>(d));
    if (d >= 1 && F[0] == 0) {
        i64 i = 1;
        while (F[i] == 0) ++i;
        roots[0] = 0;
        return poly_roots(F + i, d - i, roots + 1, W, M) + 1;
    }
    if (d == 0) return 0;
    if (F[d] != 1) poly_make_monic(F, d, M.p);
    const i64 p = static_cast<i64>(M.p);
    i64 X[2] = {0, 1};
    std::clock_t t0 = std::clock();
    const i64 b = poly_powmod(X, p - 1, F, 1, d, W, W + d, M);
    std::clock_t t1 = std::clock();
    std::printf("Roots: powmod: x^(p-1) mod f = x^%d + ... time = %10lu ms\n", static_cast<int>(b),
                detail::elapsed_ms(t0, t1));
    i64 g = d;
    if (b != 0 || W[0] != 1) {
        W[0] = sub(W[0], 1, p);
        g = poly_gcd(F, W, d, b, M);
    }
    std::printf("Roots: def(f)=%d  #roots=%d\n", static_cast<int>(d), static_cast<int>(g));
    if (g == 0) return 0;
    seed = kSplitSeed;
    mult = kSplitMultiplier;
    t0 = std::clock();
    poly_split(F, g, roots, W, M);
    t1 = std::clock();
    std::printf("Roots: split time=%10lu ms\n", detail::elapsed_ms(t0, t1));
    return g;
}

}  // namespace zp
