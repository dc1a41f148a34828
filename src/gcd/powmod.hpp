// A^n modulo M by left-to-right binary powering: each square (and each product by A) is reduced
// modulo M at once, so no intermediate exceeds degree 2*deg M - 2. A monic M of residues (with a
// base of residues) of degree up to 16 takes the one-pass steps of gcd/small_powmod.hpp, a
// somewhat longer one reduces through its table of powers (gcd/power_table.hpp), a long
// one through the inverse of its reversal, made once per call with the transforms of M and of
// the inverse (poly/newton_divide.hpp: two products per reduction, each the forward transform
// of the varying factor and one inverse): the same remainders as the division.
#pragma once

#include "field/modulus.hpp"
#include "field/temp.hpp"
#include "gcd/power_table.hpp"
#include "gcd/small_powmod.hpp"
#include "poly/basics.hpp"
#include "poly/divide.hpp"
#include "poly/linear_step.hpp"
#include "poly/multiply.hpp"
#include "poly/newton_divide.hpp"
#include "poly/square.hpp"

namespace zp {

#if !ZP_TUNE
static_assert(tuning::largest([](const tuning::Tuning& t) { return t.power.small_powmod; }) <= kSmallPowmodMax);
static_assert(tuning::largest([](const tuning::Tuning& t) { return t.power.power_table; }) <= kPowerTableMax);
#endif

// The linear-base path below takes moduli of degree Power::linear and more; the sliding window
// bases of degree Power::window and more with exponents of Power::window_digits binary digits
// below the top one or more (each window saves the products of its set digits but the first;
// the odd powers cost 2^(w-1) products once); windows of w = 4 digits for exponents of
// Power::window_wide digits below the top one or more, else of 3.

// C = A^n mod M, returns deg C (-1: the power is 0 modulo M, C then not meaningful).
// n = 0: C = [1] (M not looked at). A (degree dA) is reduced modulo M in place first when
// dA >= dM (quotient and remainder left in A); a negative n then returns A mod M. M has exact
// degree dM (dM < 0 stops with "division by zero"). C: max(dM, 1) words; W: max(2*dM - 1, 1)
// words. A, C, W distinct; M overlaps none of them. Kept out of line: the callers' small local
// bases (x, x + r) gain nothing from inlining the whole loop.
[[gnu::noinline]] inline i64 poly_powmod(i64* A, i64 n, const i64* Mp, i64 dA, i64 dM, i64* C, i64* W, const Modulus& M) {
    if (n == 0) {
        C[0] = 1;
        return 0;
    }
    if (dA >= dM) dA = poly_divrem(A, Mp, dA, dM, M);
    poly_copy(A, dA, C);
    i64 dC = dA;
    if (n < 0) return dC;
    const tuning::Power& t = tuning::power(M.cls);
    const bool linear = dA == 1 && dM >= t.linear && Mp[dM] == 1;
    const i64 ps = static_cast<i64>(M.p);
    const u64 na1 = linear ? static_cast<u64>(neg(A[1], ps)) : 0, na0 = linear ? static_cast<u64>(neg(A[0], ps)) : 0;
    const bool residues = canonical(A, dA + 1, M.p) && canonical(Mp, dM + 1, M.p);  // the fast roads' condition
    const int top = 63 - __builtin_clzll(static_cast<u64>(n));  // the top digit
    const bool window = top >= t.window_digits && dA >= t.window;
    if (dM >= 2 && dM <= t.small_powmod && Mp[dM] == 1 && residues) return small_powmod(A, dA, n, window, Mp, dM, C, M);
    const bool table = dM >= 2 && dM <= t.power_table && Mp[dM] == 1 && residues;
    i64 T[(kPowerTableMax - 1) * kPowerTableMax];
    if (table) power_table(Mp, dM, T, M);
    NewtonReducer newton;
    const bool by_inverse = !table && residues && NewtonReducer::fits(Mp, dM, M) && newton.init(Mp, dM, M);
    const auto reduce = [&](i64 d) {
        if (table) return power_table_reduce(W, d, T, dM, M);
        return by_inverse ? newton.reduce(W, d, M) : poly_divrem(W, Mp, d, dM, M);
    };
    const auto step = [&](i64 dW) {  // C = W reduced
        dW = reduce(dW);
        poly_copy(W, dW, C);
        dC = dW;
    };
    // A long dense base: a sliding window over the odd powers A, A^3, ..., A^(2^w - 1), one
    // product per window instead of one per set digit.
    const int w = top >= t.window_wide ? 4 : 3;
    const i64 odd = i64{1} << (w - 1);
    Temp<> room;
    i64* powers = !linear && window && residues ? room.take<i64>(odd * dM) : nullptr;
    if (powers != nullptr) {
        i64 pdeg[8];
        poly_copy(A, dA, powers);
        pdeg[0] = dA;
        step(poly_sqr(A, W, dA, M));  // C = A^2
        for (i64 k = 1; k < odd; ++k) {
            i64 dW = reduce(poly_mul(powers + (k - 1) * dM, C, W, pdeg[k - 1], dC, M));
            poly_copy(W, dW, powers + k * dM);
            pdeg[k] = dW;
        }
        bool started = false;
        for (int i = top; i >= 0;) {
            if (!((n >> i) & 1)) {
                step(poly_sqr(C, W, dC, M));
                --i;
                continue;
            }
            int l = i - w + 1 > 0 ? i - w + 1 : 0;
            while (!((n >> l) & 1)) ++l;
            const i64 k = ((n >> l) & ((i64{1} << (i - l + 1)) - 1)) >> 1;  // the window is A^(2k + 1)
            if (!started) {
                poly_copy(powers + k * dM, pdeg[k], C);
                dC = pdeg[k];
                started = true;
            } else {
                for (int s = i; s >= l; --s) step(poly_sqr(C, W, dC, M));
                step(poly_mul(powers + k * dM, C, W, pdeg[k], dC, M));
            }
            i = l - 1;
        }
        return dC;
    }
    for (int bit = top - 1; bit >= 0; --bit) {
        step(poly_sqr(C, W, dC, M));
        if (!((n >> bit) & 1)) continue;
        if (linear) {
            // A linear base (x + r for the root finder) and a monic M: the product and its one
            // reduction step are two linear steps, W = -(-a1*x - a0)*C, then W - (0*x + W[dM])*M
            // (W[dM + 1] written 0, in the room as dM >= 3); the same residues as the product and
            // division.
            i64 dW = poly_sub_linear_multiple(W, C, na1, na0, -1, dC, M);
            if (dW == dM) dW = poly_sub_linear_multiple(W, Mp, 0, static_cast<u64>(W[dM]), dM, dM, M);
            poly_copy(W, dW, C);
            dC = dW;
        } else {
            step(poly_mul(A, C, W, dA, dC, M));
        }
    }
    return dC;
}

}  // namespace zp
