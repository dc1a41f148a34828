// Products of a matrix by the transpose of another over Z_p, each entry one delayed-reduction
// sum (kernels/sums.hpp: the vector lanes for the sums long enough to repay them, one reduction
// per entry). The row-by-row layout suits the baby-step giant-step composition: the rows of A
// are consecutive blocks of one polynomial's coefficients, the rows of B the coefficients of
// x^k in the powers g^0..g^(m-1), so that both operands of every sum are read upward.
#pragma once

#include "field/modulus.hpp"
#include "kernels/sums.hpp"

namespace zp {

// C[i*ldc + k] = sum over j < len(i) of A[i*m + j] * B[k*m + j] for i < rows, k < cols, where
// len(i) = m except for the last row, which has last (1 <= last <= m) terms. Every value a
// residue. C overlaps neither operand.
inline void matrix_product_transposed(const i64* A, i64 rows, i64 m, i64 last, const i64* B, i64 cols, i64* C, i64 ldc,
                                      const Modulus& M) {
    for (i64 i = 0; i < rows; ++i) {
        const i64 len = i + 1 == rows ? last : m;
        const i64* a = A + i * m;
        i64* c = C + i * ldc;
        if (word_scheme(M)) {
            const i64 P = WordAcc::scale(M.p);
            for (i64 k = 0; k < cols; ++k)
                c[k] = static_cast<i64>(word_sum<1>(0, a, B + k * m, len, P).reduce_negated(P, M.R));
        } else {
            for (i64 k = 0; k < cols; ++k) c[k] = static_cast<i64>(folded_sum<1>(a, B + k * m, len, M.p).reduce(M.p, M.R));
        }
    }
}

}  // namespace zp
