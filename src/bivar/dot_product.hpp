// Dot products of the interpolation: sum A[i]*B[i], i = 0..n-1, of residues, one reduction.
//
// Below 2^50 every product is under 2^100, so up to 2^28 of them are added into 128 bits with no
// correction at all (unfolded); at or above 2^50 the high word is brought back below p after
// every pair (folded), which is exact for any length.
#pragma once

#include "field/accumulators.hpp"
#include "field/modulus.hpp"
#include "poly/sum_products.hpp"

namespace zp {

inline u64 interp_dot(const i64* A, const i64* B, i64 n, const Modulus& M) {
    if (unfolded_scheme(M.p)) return unfolded_sum_residue<1>(A, B, n, M.p).reduce(M.p, M.R);
    return folded_sum<1>(A, B, n, M.p).reduce(M.p, M.R);
}

}  // namespace zp
