// The three transform primes of the number-theoretic-transform products and their tables, made
// at compile time.
//
// Each prime q = k*2^24 + 1 lies in (2^49, 2^50), so residues and every intermediate value of
// the double-precision arithmetic (simd/avx2/ntt.hpp) are exact integers below 2^53, and 2^24
// divides q - 1: transforms of up to 2^24 points exist (the tables go to kMax). Their product
// exceeds 2^147, more than any product coefficient of up to 2^11 terms below 2^63 squared.
//
// Tables: for a stage of span s (s = 1, 2, 4, .., kNttMax/2), entries s..2s-1 of fwd hold
// w^0..w^(s-1) for w a primitive 2s-th root of unity, and those of inv the inverse powers.
#pragma once

#include <cstdint>

#include "field/residue.hpp"

namespace zp::ntt {

inline constexpr int kLogMax = 11;
inline constexpr i64 kMax = i64{1} << kLogMax;  // points of the longest transform
inline constexpr int kPrimes = 3;
inline constexpr u64 kPrime[kPrimes] = {1125899437080577, 1125899302862849, 1125899286085633};
inline constexpr u64 kGenerator[kPrimes] = {5, 3, 5};  // primitive roots

constexpr u64 mul_c(u64 a, u64 b, u64 q) { return static_cast<u64>(static_cast<u128>(a) * b % q); }
constexpr u64 pow_c(u64 a, u64 e, u64 q) {
    u64 r = 1;
    for (; e; e >>= 1, a = mul_c(a, a, q))
        if (e & 1) r = mul_c(r, a, q);
    return r;
}
constexpr u64 inv_c(u64 a, u64 q) { return pow_c(a % q, q - 2, q); }

struct Table {
    double fwd[kMax];
    double inv[kMax];
};

constexpr Table make_table(u64 q, u64 g) {
    Table t{};
    for (i64 s = 1; s < kMax; s *= 2) {
        const u64 w = pow_c(g, (q - 1) / static_cast<u64>(2 * s), q), wi = inv_c(w, q);
        u64 x = 1, y = 1;
        for (i64 i = 0; i < s; ++i, x = mul_c(x, w, q), y = mul_c(y, wi, q)) {
            t.fwd[s + i] = static_cast<double>(x);
            t.inv[s + i] = static_cast<double>(y);
        }
    }
    return t;
}

inline constexpr Table kTable[kPrimes] = {make_table(kPrime[0], kGenerator[0]), make_table(kPrime[1], kGenerator[1]),
                                         make_table(kPrime[2], kGenerator[2])};

// 1/L modulo q for a transform of L points (L divides q - 1, so L*((q-1)/L) = -1).
constexpr u64 inverse_length(u64 q, i64 L) { return q - (q - 1) / static_cast<u64>(L); }

// Garner's constants: x = r0 + q0*t1 + q0*q1*t2 with t1 = (r1 - r0)/q0 mod q1 and
// t2 = (r2 - (r0 + q0*t1))/(q0*q1) mod q2.
inline constexpr u64 kInvQ0ModQ1 = inv_c(kPrime[0], kPrime[1]);
inline constexpr u64 kQ0ModQ2 = kPrime[0] % kPrime[2];
inline constexpr u64 kInvQ0Q1ModQ2 = inv_c(mul_c(kPrime[0] % kPrime[2], kPrime[1] % kPrime[2], kPrime[2]), kPrime[2]);

static_assert(pow_c(kGenerator[0], (kPrime[0] - 1) / 2, kPrime[0]) == kPrime[0] - 1);
static_assert(pow_c(kGenerator[1], (kPrime[1] - 1) / 2, kPrime[1]) == kPrime[1] - 1);
static_assert(pow_c(kGenerator[2], (kPrime[2] - 1) / 2, kPrime[2]) == kPrime[2] - 1);

}  // namespace zp::ntt
