// Reduction modulo a small monic M (degree dM) by a table of powers: with T_k = -x^(dM+k) mod M
// for k = 0..dM-2, a W of degree at most 2*dM - 2 has the remainder
//   W[j] - sum over k of T_k[j] * W[dM + k],   j = 0..dM-1,
// the remainder a division gives (it is unique). The dM sums are independent of one another,
// where the division's quotient coefficients form a chain of dependent reductions; the powering
// loop reduces by the same M some 1.5 log2(n) times, so the table is made once per call.
#pragma once

#include "field/accumulators.hpp"
#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "poly/degree.hpp"
#include "kernels/sums.hpp"

namespace zp {

// The largest dM for the table (kept on the stack: (dM - 1)*dM words); where it is taken is
// tuned (Power::power_table).
inline constexpr i64 kPowerTableMax = 32;

// T_k[j] at T[j*(dM - 1) + k] (each coefficient's row contiguous for its sum), 2 <= dM <=
// kPowerTableMax, M monic with residue coefficients. T_0 = M[0..dM-1] (x^dM = x^dM - M), and
// T_(k+1) = x*T_k mod M: shifted up, less its top coefficient times M.
inline void power_table(const i64* Mp, i64 dM, i64* T, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p), stride = dM - 1;
    i64 row[kPowerTableMax];
    for (i64 j = 0; j < dM; ++j) row[j] = Mp[j];
    for (i64 k = 0;; ++k) {
        for (i64 j = 0; j < dM; ++j) T[j * stride + k] = row[j];
        if (k == dM - 2) break;
        const u64 ts = shifted(static_cast<u64>(row[dM - 1]), M.R);
        for (i64 j = dM - 1; j >= 1; --j)
            row[j] = sub(row[j - 1], static_cast<i64>(mul_shifted(static_cast<u64>(Mp[j]), ts, M.R)), p);
        row[0] = neg(static_cast<i64>(mul_shifted(static_cast<u64>(Mp[0]), ts, M.R)), p);
    }
}

namespace detail {
template <int kScheme>  // 0: word, 1: unfolded, 2: folded
inline void table_reduce_pass(i64* W, i64 m, const i64* T, i64 dM, const Modulus& M) {
    const u64 p = M.p;
    const i64 ps = static_cast<i64>(p), stride = dM - 1;
    const i64* top = W + dM;
    for (i64 j = 0; j < dM; ++j) {
        const i64* row = T + j * stride;
        if constexpr (kScheme == 0) {
            const i64 P = WordAcc::scale(p);
            W[j] = static_cast<i64>(word_sum<1>(W[j], row, top, m, P).reduce(P, M.R));
        } else if constexpr (kScheme == 1) {
            W[j] = sub(W[j], static_cast<i64>(scalar_unfolded_sum<1>(row, top, m).reduce(p, M.R)), ps);
        } else {
            W[j] = sub(W[j], static_cast<i64>(folded_sum<1>(row, top, m, p).reduce(p, M.R)), ps);
        }
    }
}
}  // namespace detail

// W (degree dW <= 2*dM - 2, residues) := W mod M in W[0..dM-1] from the table; returns the
// exact degree. dW < dM leaves W as it is and returns dW.
inline i64 power_table_reduce(i64* W, i64 dW, const i64* T, i64 dM, const Modulus& M) {
    if (dW < dM) return dW;
    const i64 m = dW - dM + 1;
    if (word_scheme(M))
        detail::table_reduce_pass<0>(W, m, T, dM, M);
    else if (unfolded_scheme(M))
        detail::table_reduce_pass<1>(W, m, T, dM, M);
    else
        detail::table_reduce_pass<2>(W, m, T, dM, M);
    return degree_scan(W, dM - 1);
}

}  // namespace zp
