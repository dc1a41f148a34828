// Univariate Taylor shifts in place: a(x) -> a(x + alpha).
//
// Two forms give the same coefficients:
//   multiply-add  d(d+1)/2 steps a[i] += alpha*a[i+1], by Shoup's product for residues (by
//                 the reciprocal, alpha shifted once, for the rest);
//   scaled        a(x + alpha) = S^-1 . (shift by 1) . S with S = diag(alpha^i): d(d+1)/2
//                 additions and 2d products, plus one inverse. It wins once the quadratic part
//                 outweighs the inverse; short polynomials take the multiply-add form. Where
//                 the sums fit a word (raw_shift_fits) the additions are left unreduced.
// In a pass the ascending order reads a[i+1] before it is rewritten, so the steps of one pass are
// independent of one another (no carried dependency in the inner loop).
#pragma once

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "kernels/tuning.hpp"

namespace zp {

// a(x) -> a(x + 1), additions only.
inline void shift_by_one(i64* a, i64 d, i64 p) {
    for (i64 n = d - 1; n >= 0; --n)
        for (i64 i = n; i < d; ++i) a[i] = add(a[i], a[i + 1], p);
}

inline void shift_multiply_add(i64* a, i64 d, u64 alpha, const Reciprocal& R, i64 p) {
    const u64 as = shifted(alpha, R);
    for (i64 n = d - 1; n >= 0; --n)
        for (i64 i = n; i < d; ++i)
            a[i] = add(a[i], static_cast<i64>(mul_shifted(static_cast<u64>(a[i + 1]), as, R)), p);
}

// a[i] *= m^i for i = 1..d (the running power is one product per entry).
inline void scale_by_powers(i64* a, i64 d, u64 m, const Reciprocal& R) {
    const u64 ms = shifted(m, R);
    u64 w = m;
    for (i64 i = 1; i <= d; ++i) {
        a[i] = static_cast<i64>(mulrec(w, static_cast<u64>(a[i]), R));
        w = mul_shifted(w, ms, R);
    }
}

// Below Taylor::scaled_shift the inverse of alpha costs more than the products it saves.
inline i64 scaled_shift_min(u64 p) { return tuning::taylor(prime_class(p)).scaled_shift; }

namespace detail {

// The central binomial C(n, floor(n/2)), n <= kRawShiftMaxN: the largest multiple of an input
// coefficient in a shift by one of degree n - 1 (coefficient k of the result is the sum over i
// of C(i, k) a_i, and the sum over i <= n - 1 of C(i, k) is C(n, k + 1)).
inline constexpr int kRawShiftMaxN = 67;
constexpr u64 central_binomial(int n) {
    u128 c = 1;
    for (int i = 1; i <= n / 2; ++i) c = c * static_cast<u128>(n - n / 2 + i) / static_cast<u128>(i);
    return static_cast<u64>(c);
}
struct CentralBinomials {
    u64 c[kRawShiftMaxN + 1];
    constexpr CentralBinomials() : c() {
        for (int n = 0; n <= kRawShiftMaxN; ++n) c[n] = central_binomial(n);
    }
};
inline constexpr CentralBinomials kCentralBinomials{};

// a[i] *= m^i for i = 1..d, by two chains of powers (m^(2j+1) and m^(2j+2), each stepped by
// m^2), half the latency of one; the same products.
inline void scale_by_powers2(u64* a, i64 d, u64 m, const Reciprocal& R) {
    const u64 m2 = mulrec(m, m, R), m2s = shifted(m2, R);
    u64 w1 = m, w2 = m2;
    i64 i = 1;
    for (; i + 1 <= d; i += 2) {
        a[i] = mul_shifted(a[i], shifted(w1, R), R);
        a[i + 1] = mul_shifted(a[i + 1], shifted(w2, R), R);
        w1 = mul_shifted(w1, m2s, R);
        w2 = mul_shifted(w2, m2s, R);
    }
    if (i == d) a[i] = mul_shifted(a[i], shifted(w1, R), R);
}

}  // namespace detail

// Whether the shift by one may leave its sums unreduced: every sum of a canonical input stays
// below (p - 1)*C(d + 1, floor((d + 1)/2)) < 2^64 (from d = 15 below 2^50, d = 34 below 2^31).
inline bool raw_shift_fits(i64 d, u64 p) {
    return d + 1 <= detail::kRawShiftMaxN && p - 1 <= ~u64{0} / detail::kCentralBinomials.c[d + 1];
}

// The scaled form for canonical a and alpha in [1, p) where raw_shift_fits: the shift by one
// in plain word additions, each coefficient reduced once by its product with alpha^-k (a
// reciprocal product takes any word times a residue); the same residues.
inline void taylor_shift_raw(i64* a, i64 d, u64 alpha, const Reciprocal& R, i64 p) {
    u64* w = reinterpret_cast<u64*>(a);
    detail::scale_by_powers2(w, d, alpha, R);
    // One load and one store per term, the next word carried in a register: the stores of a pass
    // are whole words the next pass loads again (overlapping vector loads of the passes' words
    // wait for the stores before them).
    for (i64 n = d - 1; n >= 0; --n) {
        u64 x = w[n];
        for (i64 i = n; i < d; ++i) {
            const u64 y = w[i + 1];
            w[i] = x + y;
            x = y;
        }
    }
    w[0] = reduce2(0, w[0], R);
    detail::scale_by_powers2(w, d, static_cast<u64>(modinv(static_cast<i64>(alpha), p)), R);
}

// The multiply-add form for canonical a and alpha in [0, p) by Shoup's product: with
// q = floor(alpha*2^64/p) (one division), x*alpha - floor(x*q/2^64)*p lies in [0, 2p) for any
// word x, one correction from the residue. Some 8 instructions a step against the reciprocal's
// 20; below shoup_shift_below(p) (Taylor::shoup_shift) it beats the scaled form, whose products
// and inverse are fixed costs.
inline void shift_multiply_add_shoup(i64* a, i64 d, u64 alpha, i64 p) {
    const u64 P = static_cast<u64>(p);
    u64 q;
    div_rem(alpha, 0, P, &q);
    for (i64 n = d - 1; n >= 0; --n)
        for (i64 i = n; i < d; ++i) {
            const u64 x = static_cast<u64>(a[i + 1]);
            u64 t = x * alpha - static_cast<u64>((static_cast<u128>(x) * q) >> 64) * P;
            t = t >= P ? t - P : t;
            a[i] = add(a[i], static_cast<i64>(t), p);
        }
}
inline i64 shoup_shift_below(u64 p) { return tuning::taylor(prime_class(p)).shoup_shift; }

// alpha in [0, p). Nothing changes for d <= 0 or alpha = 0.
inline void taylor_shift(i64* a, i64 d, u64 alpha, const Reciprocal& R, i64 p) {
    if (d <= 0 || alpha == 0) return;
    if (alpha == 1) return shift_by_one(a, d, p);
    const bool residues = alpha < static_cast<u64>(p) && canonical(a, d + 1, static_cast<u64>(p));
    if (residues && d < shoup_shift_below(static_cast<u64>(p))) return shift_multiply_add_shoup(a, d, alpha, p);
    if (d < scaled_shift_min(static_cast<u64>(p))) return shift_multiply_add(a, d, alpha, R, p);
    if (residues) {
        if (raw_shift_fits(d, static_cast<u64>(p))) return taylor_shift_raw(a, d, alpha, R, p);
        u64* w = reinterpret_cast<u64*>(a);
        detail::scale_by_powers2(w, d, alpha, R);
        shift_by_one(a, d, p);
        detail::scale_by_powers2(w, d, static_cast<u64>(modinv(static_cast<i64>(alpha), p)), R);
        return;
    }
    scale_by_powers(a, d, alpha, R);
    shift_by_one(a, d, p);
    scale_by_powers(a, d, static_cast<u64>(modinv(static_cast<i64>(alpha), p)), R);
}

}  // namespace zp
