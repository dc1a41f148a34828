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

// The largest deg M for this path: above it the general square and the table of powers
// (gcd/power_table.hpp) win or draw. x^(p-1) modulo a random monic M on Zen 4 (us, this path
// against the table, p31 / p50 / p63): degree 16 20 / 23, 31 / 34-43, 49 / 84; at 24 35 / 32,
// 65 / 66, 97 / 131, and a random dense base there, in its sliding window, up to 1.3 times
// slower than the table's vector products.
inline constexpr i64 kSmallPowmodMax = 16;

// C = A^n mod M for n >= 1, returns deg C (-1 for the zero power); window: by poly_powmod's
// sliding window (for dense bases and long exponents). M monic of degree d,
// 2 <= d <= kSmallPowmodMax; A of degree dA < d; all residues. C: d words.
i64 small_powmod(const i64* A, i64 dA, i64 n, bool window, const i64* Mp, i64 d, i64* C, const Modulus& M);

}  // namespace zp
