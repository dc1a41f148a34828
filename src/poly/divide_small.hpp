// Division with remainder at small degrees (the layout of poly/divide.hpp): the same top-down
// pass, each coefficient one plain sum of products in two 128-bit accumulators, reduced once.
// At these lengths the general pass spends more on each coefficient's set-up (scheme dispatch,
// four accumulators and their merges) than on its few products; here a term is a multiply and
// an add with carry (unfolded, p <= 2^50 - 1) or those and one fold (above).
#pragma once

#include "field/accumulators.hpp"
#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "kernels/tuning.hpp"
#include "poly/degree.hpp"

namespace zp {

// The most quotient and divisor coefficients the small pass can take; where it is taken is tuned
// (Divide::small_divide).
inline constexpr i64 kSmallDivideMax = 48;
#if !ZP_TUNE
static_assert(tuning::largest([](const tuning::Tuning& t) { return t.divide.small_divide; }) <= kSmallDivideMax);
#endif

namespace detail {

// Every coefficient of A[0..d] a residue.
// sum over t < n of x[t]*y[-t] modulo p, x and y residues, n <= kSmallDivideMax.
template <bool kUnfolded>
inline u64 small_sum(const i64* x, const i64* y, i64 n, u64 p, const Reciprocal& R) {
    FoldedAcc a{0}, b{0};
    i64 t = 0;
    for (; t + 2 <= n; t += 2) {
        a.add(static_cast<u64>(x[t]), static_cast<u64>(y[-t]));
        b.add(static_cast<u64>(x[t + 1]), static_cast<u64>(y[-t - 1]));
        if constexpr (!kUnfolded) {
            a.fold(p);
            b.fold(p);
        }
    }
    if (t < n) a.add(static_cast<u64>(x[t]), static_cast<u64>(y[-t]));
    if constexpr (kUnfolded) {
        return UnfoldedAcc{a.v + b.v}.reduce(p, R);
    } else {
        a.fold(p);
        a.merge(b, p);
        return a.reduce(p, R);
    }
}

template <bool kUnfolded>
inline void divrem_small_pass(i64* A, const i64* B, i64 dA, i64 dB, const Modulus& M) {
    const u64 p = M.p;
    const i64 ps = static_cast<i64>(p);
    const Reciprocal& R = M.R;
    const i64 dq = dA - dB;
    const i64 lc = B[dB];
    const u64 inv = lc == 1 ? 0 : shifted(static_cast<u64>(modinv(lc, ps)), R);
    for (i64 i = dA; i >= 0; --i) {
        const i64 lo = i > dq ? i - dq : 0, hi = i < dB - 1 ? i : dB - 1;
        const i64 t = sub(A[i], static_cast<i64>(small_sum<kUnfolded>(B + lo, A + (i + dB - lo), hi - lo + 1, p, R)), ps);
        A[i] = i >= dB && lc != 1 ? static_cast<i64>(mul_shifted(static_cast<u64>(t), inv, R)) : t;
    }
}

}  // namespace detail

// Whether the small pass takes A (degree dA) by B (degree dB >= 0, dA >= dB): both lengths
// within Divide::small_divide and every coefficient a residue (the general pass keeps its own
// values for anything else).
inline bool divide_small(const i64* A, const i64* B, i64 dA, i64 dB, u64 p) {
    const i64 most = tuning::divide(prime_class(p)).small_divide;
    return dA - dB < most && dB <= most && canonical(A, dA + 1, p) &&
           canonical(B, dB + 1, p);
}

// The division of poly/divide.hpp for operands that divide_small() accepts; B[dB] != 0.
// Returns the exact degree of the remainder.
inline i64 poly_divrem_small(i64* A, const i64* B, i64 dA, i64 dB, const Modulus& M) {
    if (unfolded_scheme(M))
        detail::divrem_small_pass<true>(A, B, dA, dB, M);
    else
        detail::divrem_small_pass<false>(A, B, dA, dB, M);
    return degree_scan(A, dB - 1);
}

}  // namespace zp
