// Dot products of the interpolation: sum A[i]*B[i], i = 0..n-1, of residues, one reduction.
//
// Below 2^50 every product is under 2^100, so up to 2^28 of them are added into 128 bits with no
// correction at all (unfolded); at or above 2^50 the high word is brought back below p after
// every pair (folded), which is exact for any length.
#pragma once

#include "field/accumulators.hpp"
#include "field/modulus.hpp"
#include "kernels/sums.hpp"

namespace zp {

// DotProduct: the unfolded sum (modulo 2^128; exact for p < 2^50 and fewer than 2^28 terms),
// reduced by one division. Below 2^50 (entries below p) the vector folded sums take it where it is
// exact; above, where nothing bounds the entries by 2^50, the limb kernel keeps the 128-bit sum.
inline u64 dot_unfolded(const i64* A, const i64* B, i64 n, u64 p) {
    if (n <= 0) return 0;
    if (unfolded_scheme(p)) return unfolded_sum_residue<1>(A, B, n, p).reduce_div(p);
    return unfolded_sum<1>(A, B, n).reduce_div(p);
}

// DotProductP: the folded sum (exact for any p < 2^63 and any length), reduced by one division.
inline u64 dot_folded(const i64* A, const i64* B, i64 n, u64 p) {
    if (n <= 0) return 0;
    return folded_sum<1>(A, B, n, p).reduce_div(p);
}

inline u64 interp_dot(const i64* A, const i64* B, i64 n, const Modulus& M) {
    if (unfolded_scheme(M)) return unfolded_sum_residue<1>(A, B, n, M.p).reduce(M.p, M.R);
    return folded_sum<1>(A, B, n, M.p).reduce(M.p, M.R);
}

}  // namespace zp
