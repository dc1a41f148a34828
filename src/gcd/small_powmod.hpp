// Powering modulo a small monic M (degree 2..kSmallPowmodMax) of residues, the root finder's
// splits at low degree: the state stays in d = deg M words, each square or product by the base
// is formed and reduced in one pass. With U_k = x^(d+k) mod M (k = 0..d-2, made once) the
// remainder of a product P of degree at most 2d - 2 is
//   R[j] = P[j] + sum over k of (P[d + k] mod p) * U_k[j],
// every R[j] one exact accumulation and one reduction: the remainder the division gives (it is
// unique), without the general square, table and degree bookkeeping between the steps, which
// cost more than the arithmetic at these sizes. Its loops (one per degree to 8, per accumulation
// scheme) are compiled once, in gcd/small_powmod.cpp, not in every routine that powers.
#pragma once

#include "field/modulus.hpp"

namespace zp {

// The largest deg M this path can take (its local arrays and cases); where it is taken is tuned
// (Power::small_powmod: above it the general square and the table of powers win or draw).
inline constexpr i64 kSmallPowmodMax = 16;

// C = A^n mod M for n >= 1, returns deg C (-1 for the zero power); window: by poly_powmod's
// sliding window (for dense bases and long exponents). M monic of degree d,
// 2 <= d <= kSmallPowmodMax; A of degree dA < d; all residues. C: d words.
i64 small_powmod(const i64* A, i64 dA, i64 n, bool window, const i64* Mp, i64 d, i64* C, const Modulus& M);

}  // namespace zp
