// The transform primes of the number-theoretic-transform products and their constants.
//
// Each prime q = c*3*2^25 + 1 lies in (2^49, 2^50), so residues and every intermediate value of
// the double-precision arithmetic (simd/vec/ntt.inc) are exact integers below 2^53, and 3*2^25
// divides q - 1: transforms of 2^k and 3*2^k points exist up to 3*2^25 points, enough for
// products of 3*2^25 - 1 = 100663295 coefficients (two factors of 50331648 coefficients; 2.4 GB
// of transforms at two primes, 4 GB at four).
//
// How many primes: a product coefficient of factors of na and nb canonical coefficients is an
// integer below min(na, nb)*(p-1)^2, recovered exactly when that bound is below the product of
// the primes used: q0*q1 > 2^99.99999 (two primes: every p <= 2^31 - 1 up to 2^37 terms),
// q0*q1*q2 > 2^149.99999 (three: every p < 2^63 up to min(na, nb) = 16777129, just below 2^24),
// four primes (> 2^199.99) above that, i.e. for p near 2^63 from min(na, nb) ~ 2^24 on.
//
// Roots are powers of the generators. The span tables of the short transforms (kSpans, up to
// 2^kLogFixed points) are made at compile time; longer transforms make theirs per call.
#pragma once

#include <cstdint>

#include "field/residue.hpp"

namespace zp::ntt {

inline constexpr int kLogMax = 25;
inline constexpr i64 kMax = i64{3} << kLogMax;  // points of the longest transform (3*2^kLogMax)
inline constexpr int kPrimes = 4;
inline constexpr u64 kPrime[kPrimes] = {1125899437080577, 1125897625141249, 1125896819834881, 1125896618508289};
// Quadratic and cubic non-residues: g^((q-1)/(3*2^25)) has order exactly 3*2^25.
inline constexpr u64 kGenerator[kPrimes] = {5, 29, 14, 7};

constexpr u64 mul_c(u64 a, u64 b, u64 q) { return static_cast<u64>(static_cast<u128>(a) * b % q); }
constexpr u64 pow_c(u64 a, u64 e, u64 q) {
    u64 r = 1;
    for (; e; e >>= 1, a = mul_c(a, a, q))
        if (e & 1) r = mul_c(r, a, q);
    return r;
}
constexpr u64 inv_c(u64 a, u64 q) { return pow_c(a % q, q - 2, q); }

// A primitive L-th root of unity modulo prime j (L divides 3*2^25), computed.
constexpr u64 root_of_unity(int j, u64 L) { return pow_c(kGenerator[j], (kPrime[j] - 1) / L, kPrime[j]); }

// The same from a table (no divisions at run time): roots of order 2^e and 3*2^e, e <= 25, and
// their inverses, all powers of one root of order 3*2^25, with the radix-3 constant
// (w - w^2)/2 for w of order 3. 1.7 KiB.
struct RootTable {
    u64 pow2[kPrimes][kLogMax + 1], pow2_inv[kPrimes][kLogMax + 1];
    u64 pow3[kPrimes][kLogMax + 1], pow3_inv[kPrimes][kLogMax + 1];
    u64 radix3[kPrimes];
};
constexpr RootTable make_roots() {
    RootTable t{};
    for (int j = 0; j < kPrimes; ++j) {
        const u64 q = kPrime[j];
        u64 r = root_of_unity(j, u64{3} << kLogMax), ri = inv_c(r, q);
        for (int e = kLogMax; e >= 0; --e) {
            t.pow3[j][e] = r, t.pow3_inv[j][e] = ri;
            t.pow2[j][e] = mul_c(mul_c(r, r, q), r, q), t.pow2_inv[j][e] = mul_c(mul_c(ri, ri, q), ri, q);
            r = mul_c(r, r, q), ri = mul_c(ri, ri, q);
        }
        const u64 w = t.pow3[j][0], w2 = mul_c(w, w, q);
        t.radix3[j] = mul_c((w + q - w2) % q, (q + 1) / 2, q);
    }
    return t;
}
inline constexpr RootTable kRoots = make_roots();
static_assert(kRoots.pow2[0][1] == kPrime[0] - 1 && kRoots.pow3[1][0] == root_of_unity(1, 3));

// The span tables of simd/vec/ntt.inc for every transform of up to 2^kLogFixed points: entries
// s..2s-1 hold w^0..w^(s-1), w the root of order 2s (or its inverse), for each span s; they do not
// depend on the transform's length, so one table serves every length. 128 KiB.
inline constexpr int kLogFixed = 11;
inline constexpr i64 kFixed = i64{1} << kLogFixed;
struct SpanTables {
    double tw[kPrimes][kFixed], twi[kPrimes][kFixed];
};
constexpr SpanTables make_span_tables() {
    SpanTables t{};
    for (int j = 0; j < kPrimes; ++j) {
        const u64 q = kPrime[j];
        t.tw[j][0] = t.twi[j][0] = 1;
        for (int e = 1; e <= kLogFixed; ++e) {
            const i64 sp = i64{1} << (e - 1);
            const u64 w = kRoots.pow2[j][e], wi = kRoots.pow2_inv[j][e];
            u64 x = 1, y = 1;
            for (i64 i = 0; i < sp; ++i, x = mul_c(x, w, q), y = mul_c(y, wi, q))
                t.tw[j][sp + i] = static_cast<double>(x), t.twi[j][sp + i] = static_cast<double>(y);
        }
    }
    return t;
}
alignas(64) inline constexpr SpanTables kSpans = make_span_tables();

// The radix-3 powers of the transforms of 3M points, M <= kFixed, made at compile time like the
// span tables: entries M..2M-1 of w1 hold W^0..W^(M-1) and those of w2 W^0, W^2, .., W^(2M-2),
// W a primitive 3M-th root (or its inverse, dir 1), for every M = 2^e (3 <= e <= kLogFixed).
// 256 KiB.
struct Radix3Tables {
    double w1[2][kPrimes][2 * kFixed], w2[2][kPrimes][2 * kFixed];
};
constexpr Radix3Tables make_radix3_tables() {
    Radix3Tables t{};
    for (int d = 0; d < 2; ++d)
        for (int j = 0; j < kPrimes; ++j) {
            const u64 q = kPrime[j];
            for (int e = 3; e <= kLogFixed; ++e) {
                const i64 M = i64{1} << e;
                const u64 w = d == 0 ? kRoots.pow3[j][e] : kRoots.pow3_inv[j][e], w2 = mul_c(w, w, q);
                u64 x = 1, y = 1;
                for (i64 i = 0; i < M; ++i, x = mul_c(x, w, q), y = mul_c(y, w2, q))
                    t.w1[d][j][M + i] = static_cast<double>(x), t.w2[d][j][M + i] = static_cast<double>(y);
            }
        }
    return t;
}
alignas(64) inline constexpr Radix3Tables kRadix3 = make_radix3_tables();

// Transforms longer than 2^kLogStored points store the span tables of the spans below it only;
// the longer spans' roots are products of two short tables (simd/vec/ntt.inc), kFarLow entries
// of powers of the root each and a table of every kFarLow-th power: tables in place of ones as
// long as the data.
inline constexpr int kLogStored = 16;
inline constexpr i64 kStored = i64{1} << kLogStored;
inline constexpr i64 kFarLow = 1024;
static_assert(kStored >= 16 * kFarLow && kFarLow >= kFixed / 2);

// 1/L modulo q for a transform of L points (L divides q - 1, so L*((q-1)/L) = -1).
constexpr u64 inverse_length(u64 q, i64 L) { return q - (q - 1) / static_cast<u64>(L); }

// Garner's constants: x = t0 + q0*t1 + q0*q1*t2 + q0*q1*q2*t3 with t_j in [0, q_j):
// kGarnerInv[j] = 1/(q0*..*q_{j-1}) mod q_j.
constexpr u64 prefix_product_mod(int j, u64 q) {
    u64 r = 1;
    for (int i = 0; i < j; ++i) r = mul_c(r, kPrime[i] % q, q);
    return r;
}
inline constexpr u64 kGarnerInv[kPrimes] = {1, inv_c(prefix_product_mod(1, kPrime[1]), kPrime[1]),
                                           inv_c(prefix_product_mod(2, kPrime[2]), kPrime[2]),
                                           inv_c(prefix_product_mod(3, kPrime[3]), kPrime[3])};

constexpr bool full_order(int j) {
    const u64 w = root_of_unity(j, u64{3} << 25), q = kPrime[j];
    return (q - 1) % (u64{3} << 25) == 0 && pow_c(w, u64{3} << 24, q) != 1 && pow_c(w, u64{1} << 25, q) != 1;
}
static_assert(full_order(0) && full_order(1) && full_order(2) && full_order(3));
static_assert(kPrime[3] > (u64{1} << 49) && kPrime[0] < (u64{1} << 50));

}  // namespace zp::ntt
