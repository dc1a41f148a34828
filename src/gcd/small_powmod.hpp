// Powering modulo a small monic M (degree 2..kSmallPowmodMax) of residues, the root finder's
// splits at low degree: the state stays in d = deg M words, each square or product by the base
// is formed and reduced in one pass. With U_k = x^(d+k) mod M (k = 0..d-2, made once) the
// remainder of a product P of degree at most 2d - 2 is
//   R[j] = P[j] + sum over k of (P[d + k] mod p) * U_k[j],
// every R[j] one exact accumulation and one reduction: the remainder the division gives (it is
// unique), without the general square, table and degree bookkeeping between the steps, which
// cost more than the arithmetic at these sizes.
#pragma once

#include "field/accumulators.hpp"
#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "poly/degree.hpp"

namespace zp {

// The largest deg M for this path; above it the general square and the table of powers
// (gcd/power_table.hpp) win.
inline constexpr i64 kSmallPowmodMax = 16;

namespace detail {

// Sums of products of residues: unfolded 128 bits for p < 2^50 (at most 2^28 terms), folded
// after every product above (H < p before each, so below 2p after it).
template <bool kFolded>
struct SmallSum {
    u128 v = 0;
    void add(u64 x, u64 y, u64 p) {
        v += static_cast<u128>(x) * y;
        if constexpr (kFolded) {
            const u64 h = static_cast<u64>(v >> 64);
            if (h >= p) v -= static_cast<u128>(p) << 64;
        }
        (void)p;
    }
    // Twice the sum, H brought below p again (H < p before: below 2p after).
    void twice(u64 p) {
        if constexpr (kFolded) {
            v <<= 1;
            const u64 h = static_cast<u64>(v >> 64);
            if (h >= p) v -= static_cast<u128>(p) << 64;
        } else {
            v <<= 1;
        }
        (void)p;
    }
    u64 reduce(u64 p, const Reciprocal& R) const {
        u64 h = static_cast<u64>(v >> 64);
        if (h >= p) h = reduce2(0, h, R);
        return reduce2(h, static_cast<u64>(v), R);
    }
};

// The powering loop of small_powmod for one accumulation scheme. C: d words on entry (the
// reduced base, zero above its degree), the power on return; U: the table, U_k at U[k*d].
template <int d, bool kFolded>
inline void small_powmod_loop(const i64* A, i64 dA, i64 n, const i64* U, i64* C, const Modulus& M) {
    const u64 p = M.p;
    const auto* Cu = reinterpret_cast<u64*>(C);
    u64 P[d], h[d];
    // P[j] (j < d) from the low sums S and the reduced high coefficients h[0..m-1]
    const auto finish = [&](SmallSum<kFolded>* S, i64 m) {
        for (i64 j = 0; j < d; ++j) {
            for (i64 k = 0; k < m; ++k) S[j].add(h[k], static_cast<u64>(U[k * d + j]), p);
            P[j] = S[j].reduce(p, M.R);
        }
        for (i64 j = 0; j < d; ++j) C[j] = static_cast<i64>(P[j]);
    };
    const auto square = [&] {
        SmallSum<kFolded> S[2 * d - 1];
        for (i64 k = 0; k <= 2 * d - 2; ++k) {
            const i64 lo = k > d - 1 ? k - (d - 1) : 0;
            for (i64 i = lo; i < k - i; ++i) S[k].add(Cu[i], Cu[k - i], p);
            S[k].twice(p);
            if (k % 2 == 0) S[k].add(Cu[k / 2], Cu[k / 2], p);
        }
        for (i64 k = 0; k < d - 1; ++k) h[k] = S[d + k].reduce(p, M.R);
        finish(S, d - 1);
    };
    const auto times_base = [&] {
        SmallSum<kFolded> S[2 * d - 1];
        for (i64 k = 0; k <= d - 1 + dA; ++k) {
            const i64 lo = k > d - 1 ? k - (d - 1) : 0, hi = k < dA ? k : dA;
            for (i64 i = lo; i <= hi; ++i) S[k].add(static_cast<u64>(A[i]), Cu[k - i], p);
        }
        for (i64 k = 0; k < dA; ++k) h[k] = S[d + k].reduce(p, M.R);
        finish(S, dA);
    };
    for (int bit = 62 - __builtin_clzll(static_cast<u64>(n)); bit >= 0; --bit) {
        square();
        if ((n >> bit) & 1) times_base();
    }
}

}  // namespace detail

// C = A^n mod M for n >= 1, returns deg C (-1 for the zero power). M monic of degree d,
// 2 <= d <= kSmallPowmodMax; A of degree dA < d; all residues. C: d words.
inline i64 small_powmod(const i64* A, i64 dA, i64 n, const i64* Mp, i64 d, i64* C, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    i64 U[(kSmallPowmodMax - 1) * kSmallPowmodMax];
    for (i64 j = 0; j < d; ++j) U[j] = neg(Mp[j], p);  // x^d = x^d - M
    for (i64 k = 1; k < d - 1; ++k) {                     // U_k = x*U_(k-1) mod M
        const i64* u = U + (k - 1) * d;
        const u64 t = shifted(static_cast<u64>(u[d - 1]), M.R);
        for (i64 j = 0; j < d; ++j) {
            const i64 up = j == 0 ? 0 : u[j - 1];
            U[k * d + j] = sub(up, static_cast<i64>(mul_shifted(static_cast<u64>(Mp[j]), t, M.R)), p);
        }
    }
    for (i64 j = 0; j < d; ++j) C[j] = j <= dA ? A[j] : 0;
    const auto run = [&]<int D>() {
        if (unfolded_scheme(M))
            detail::small_powmod_loop<D, false>(A, dA, n, U, C, M);
        else
            detail::small_powmod_loop<D, true>(A, dA, n, U, C, M);
    };
    switch (d) {
        case 2: run.template operator()<2>(); break;
        case 3: run.template operator()<3>(); break;
        case 4: run.template operator()<4>(); break;
        case 5: run.template operator()<5>(); break;
        case 6: run.template operator()<6>(); break;
        case 7: run.template operator()<7>(); break;
        case 8: run.template operator()<8>(); break;
        case 9: run.template operator()<9>(); break;
        case 10: run.template operator()<10>(); break;
        case 11: run.template operator()<11>(); break;
        case 12: run.template operator()<12>(); break;
        case 13: run.template operator()<13>(); break;
        case 14: run.template operator()<14>(); break;
        case 15: run.template operator()<15>(); break;
        default: run.template operator()<16>(); break;
    }
    return degree_scan(C, d - 1);
}

}  // namespace zp
