// Sums and differences of dense polynomials, into a third array or in place.
//
// One skeleton: the common part i = 0..min(dA, dB) in increasing i, then the tail of the longer
// operand in increasing i, then the degree rule. With equal degrees the leading terms may cancel,
// so the result's degree is the degree scan; with different degrees the leading coefficient comes
// unchanged (or scaled) from one input, and the larger degree is returned without looking at it.
// Every index is read before it is written, so C may be A or B.
#pragma once

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "poly/degree.hpp"

namespace zp {

// kCopyTailA = false for the in-place forms, whose own tail stays where it is.
template <bool kCopyTailA, class Both, class OnlyA, class OnlyB>
inline i64 coefficientwise(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, Both both, OnlyA only_a, OnlyB only_b) {
    const i64 m = dA < dB ? dA : dB;
    for (i64 i = 0; i <= m; ++i) C[i] = both(A[i], B[i]);
    if (dA == dB) return degree_scan(C, dA);
    if (dA > dB) {
        if constexpr (kCopyTailA)
            for (i64 i = dB + 1; i <= dA; ++i) C[i] = only_a(A[i]);
        return dA;
    }
    for (i64 i = dA + 1; i <= dB; ++i) C[i] = only_b(B[i]);
    return dB;
}

namespace detail {
inline i64 same(i64 x) { return x; }
}  // namespace detail

inline i64 poly_add(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, i64 p) {
    return coefficientwise<true>(A, B, C, dA, dB, [p](i64 a, i64 b) { return add(a, b, p); }, detail::same, detail::same);
}

inline i64 poly_sub(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, i64 p) {
    return coefficientwise<true>(A, B, C, dA, dB, [p](i64 a, i64 b) { return sub(a, b, p); }, detail::same,
                                 [p](i64 b) { return neg(b, p); });
}

inline i64 poly_add_to(i64* A, const i64* B, i64 dA, i64 dB, i64 p) {
    return coefficientwise<false>(A, B, A, dA, dB, [p](i64 a, i64 b) { return add(a, b, p); }, detail::same, detail::same);
}

inline i64 poly_sub_from(i64* A, const i64* B, i64 dA, i64 dB, i64 p) {
    return coefficientwise<false>(A, B, A, dA, dB, [p](i64 a, i64 b) { return sub(a, b, p); }, detail::same,
                                  [p](i64 b) { return neg(b, p); });
}

// C = A + s*B, s a residue shifted once for the reciprocal products. With s = 0 and dB > dA the
// unchecked degree dB stands over zero coefficients, as the degree rule says.
inline i64 poly_add_scaled(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, u64 s, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    const u64 ss = shifted(s, M.R);
    const Reciprocal& R = M.R;
    auto times_s = [ss, &R](i64 b) { return static_cast<i64>(mul_shifted(static_cast<u64>(b), ss, R)); };
    return coefficientwise<true>(A, B, C, dA, dB, [p, times_s](i64 a, i64 b) { return add(a, times_s(b), p); },
                                 detail::same, times_s);
}

}  // namespace zp
