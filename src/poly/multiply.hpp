// Products of dense polynomials by delayed reduction: C = A*B, C = C + A*B, and the variant that
// reduces every product by the reciprocal.
//
// Coefficient k of A*B is the sum of A[i]*B[k-i] for i = lo..hi, lo = max(0, k - dB),
// hi = min(k, dA): a convolution sum (x = A + lo upward, y = B + k - lo downward).
#pragma once

#include "field/accumulators.hpp"
#include "field/modulus.hpp"
#include "field/residue.hpp"
#include "poly/degree.hpp"
#include "poly/sum_products.hpp"

namespace zp {

namespace detail {
inline i64 lo_index(i64 k, i64 dB) { return k > dB ? k - dB : 0; }
inline i64 hi_index(i64 k, i64 dA) { return k < dA ? k : dA; }
}  // namespace detail

// C[0..dA+dB] = A*B, word accumulation for p <= 2^31 - 1, folded two-word above. Coefficients
// are produced from the highest down and coefficient k reads only indices <= k, so C may be A,
// B or both. Returns the degree scan from dA + dB; -1 (nothing written) for a zero factor.
inline i64 poly_mul(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, const Modulus& M) {
    if (dA < 0 || dB < 0) return -1;
    const i64 dC = dA + dB;
    const u64 p = M.p;
    if (word_scheme(p)) {
        const i64 P = WordAcc::scale(p);
        for (i64 k = dC; k >= 0; --k) {
            const i64 lo = detail::lo_index(k, dB), hi = detail::hi_index(k, dA);
            C[k] = static_cast<i64>(word_sum<-1>(0, A + lo, B + (k - lo), hi - lo + 1, P).reduce_negated(P, M.R));
        }
    } else {
        for (i64 k = dC; k >= 0; --k) {
            const i64 lo = detail::lo_index(k, dB), hi = detail::hi_index(k, dA);
            C[k] = static_cast<i64>(folded_sum<-1>(A + lo, B + (k - lo), hi - lo + 1, p).reduce(p, M.R));
        }
    }
    return degree_scan(C, dC);
}

// The same product with every term reduced by the reciprocal and summed with add (no
// accumulation); same order, aliasing and result. Where the vector kernels run, a long sum is
// theirs instead (the same residue, without a reduction per term).
inline i64 poly_mul_each_reduced(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, const Modulus& M) {
    if (dA < 0 || dB < 0) return -1;
    const i64 dC = dA + dB;
    const i64 p = static_cast<i64>(M.p);
    for (i64 k = dC; k >= 0; --k) {
        const i64 lo = detail::lo_index(k, dB), hi = detail::hi_index(k, dA);
        if (detail::vector_folded(hi - lo + 1, M.p)) {
            C[k] = static_cast<i64>(detail::vector_folded_sum<-1>(A + lo, B + (k - lo), hi - lo + 1, M.p).reduce(M.p, M.R));
            continue;
        }
        i64 s = 0;
        for (i64 i = lo; i <= hi; ++i)
            s = add(s, static_cast<i64>(mulrec(static_cast<u64>(A[i]), static_cast<u64>(B[k - i]), M.R)), p);
        C[k] = s;
    }
    return degree_scan(C, dC);
}

// C (degree dC) = C + A*B, folded two-word accumulation, upward; C must not overlap A or B.
// C[dA+dB+1..dC] stay as they were. Returns the degree scan from max(dC, dA + dB), or dC
// (nothing written) for a zero factor.
inline i64 poly_mul_add(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, i64 dC, const Modulus& M) {
    if (dA < 0 || dB < 0) return dC;
    const i64 dP = dA + dB;
    const u64 p = M.p;
    const i64 both = dC < dP ? dC : dP;
    for (i64 k = 0; k <= dP; ++k) {
        const i64 lo = detail::lo_index(k, dB), hi = detail::hi_index(k, dA);
        const i64 s = static_cast<i64>(folded_sum<-1>(A + lo, B + (k - lo), hi - lo + 1, p).reduce(p, M.R));
        C[k] = k <= both ? add(C[k], s, static_cast<i64>(p)) : s;
    }
    return degree_scan(C, dC > dP ? dC : dP);
}

}  // namespace zp
