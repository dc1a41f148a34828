// The dot product of two coefficient vectors.
#pragma once

#include "field/accumulators.hpp"
#include "kernels/sums.hpp"

namespace zp {

// sum A[i]*B[i], i = 0..n-1, mod p by folded two-word accumulation and one division (a single
// reduction does not repay making a reciprocal); 0 for n <= 0.
inline u64 dot_product(const i64* A, const i64* B, i64 n, u64 p) {
    if (n <= 0) return 0;
    return folded_sum<1>(A, B, n, p).reduce_div(p);
}

}  // namespace zp
