// The linear-quotient step A = A - (a*x + b)*B in place, one pass: the remainder of A modulo B
// when deg A = deg B + 1 (a, b the two quotient coefficients), and the matching cofactor update.
#pragma once

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"

namespace zp {

// Returns the degree of the result, from max(dA, dB + 1), a coefficient equal to 0 or to p
// counting as zero; dB < 0 returns dA with A untouched. A needs room for max(dA, dB + 1) + 1.
// The coefficient of x^i is A[i] - (a*B[i-1] + b*B[i]): the two products are summed exactly in
// 128 bits (below 2(p-1)^2) and reduced once. The factors a, b are shifted by the record's shift
// in advance, so the sum arrives normalised: with d = p*2^s, 2^s * sum < 2p * d < 2^64 * d, the
// high word is below d, and a single reduction step gives the remainder.
inline i64 poly_sub_linear_multiple(i64* A, const i64* B, u64 a, u64 b, i64 dA, i64 dB, const Modulus& M) {
    if (dB < 0) return dA;
    i64 d = dA;
    if (dB >= dA) {
        for (i64 i = dA + 1; i <= dB + 1; ++i) A[i] = 0;
        d = dB + 1;
    }
    const i64 p = static_cast<i64>(M.p);
    const Reciprocal& R = M.R;
    const u64 as = shifted(a, R), bs = shifted(b, R);
    A[0] = sub(A[0], static_cast<i64>(mul_shifted(static_cast<u64>(B[0]), bs, R)), p);
    for (i64 i = 1; i <= dB; ++i) {
        const u128 u = static_cast<u128>(as) * static_cast<u64>(B[i - 1]) + static_cast<u128>(bs) * static_cast<u64>(B[i]);
        const u64 r = reduce_normalised(static_cast<u64>(u >> 64), static_cast<u64>(u), R.inverse, R.d0).r >> R.shift;
        A[i] = sub(A[i], static_cast<i64>(r), p);
    }
    A[dB + 1] = sub(A[dB + 1], static_cast<i64>(mul_shifted(static_cast<u64>(B[dB]), as, R)), p);
    if (d >= 0 && (A[d] == 0 || A[d] == p)) {
        --d;
        while (d >= 0 && (A[d] == 0 || A[d] == p)) --d;
    }
    return d;
}

}  // namespace zp
