// The square of a dense polynomial: each cross product A[i]*A[j], i < j, formed once and the sum
// doubled, about half the products of A*A.
#pragma once

#include "field/accumulators.hpp"
#include "field/modulus.hpp"
#include "poly/degree.hpp"
#include "poly/sum_products.hpp"

namespace zp {

// B[0..2d] = A^2 by folded two-word accumulation for every p < 2^63. For coefficient k the cross
// terms pair i = lo.. upward with j = hi.. downward (lo + hi = k); the sum is folded (H < p)
// before it is doubled, so the doubled value stays below 2^128, folded again, and the square
// A[k/2]^2 added for even k. Top-down, reading indices <= k only: B may be A. Returns the degree
// scan from 2d, or d (nothing written) for d < 0.
inline i64 poly_sqr(const i64* A, i64* B, i64 d, const Modulus& M) {
    if (d < 0) return d;
    const u64 p = M.p;
    for (i64 k = 2 * d; k >= 0; --k) {
        const i64 lo = k > d ? k - d : 0, hi = k < d ? k : d;
        FoldedAcc acc = folded_sum<-1>(A + lo, A + hi, (hi - lo + 1) / 2, p);
        acc.fold(p);
        acc.twice(p);
        if (k % 2 == 0) acc.add(static_cast<u64>(A[k / 2]), static_cast<u64>(A[k / 2]));
        B[k] = static_cast<i64>(acc.reduce(p, M.R));
    }
    return degree_scan(B, 2 * d);
}

}  // namespace zp
