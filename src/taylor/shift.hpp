// Univariate Taylor shifts in place: a(x) -> a(x + alpha).
//
// Two forms give the same coefficients:
//   multiply-add  d(d+1)/2 steps a[i] += alpha*a[i+1], alpha shifted once for the reciprocal;
//   scaled        a(x + alpha) = S^-1 . (shift by 1) . S with S = diag(alpha^i): d(d+1)/2
//                 additions and 2d products, plus one inverse. It wins once the quadratic part
//                 outweighs the inverse; short polynomials take the multiply-add form.
// In a pass the ascending order reads a[i+1] before it is rewritten, so the steps of one pass are
// independent of one another (no carried dependency in the inner loop).
#pragma once

#include "field/reciprocal.hpp"
#include "field/residue.hpp"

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

// Below this degree the inverse of alpha costs more than the products it saves.
inline constexpr i64 kScaledShiftMin = 12;

// alpha in [0, p). Nothing changes for d <= 0 or alpha = 0.
inline void taylor_shift(i64* a, i64 d, u64 alpha, const Reciprocal& R, i64 p) {
    if (d <= 0 || alpha == 0) return;
    if (alpha == 1) return shift_by_one(a, d, p);
    if (d < kScaledShiftMin) return shift_multiply_add(a, d, alpha, R, p);
    scale_by_powers(a, d, alpha, R);
    shift_by_one(a, d, p);
    scale_by_powers(a, d, static_cast<u64>(modinv(static_cast<i64>(alpha), p)), R);
}

}  // namespace zp
