// The expansion about y = alpha of taylor/expand_y.hpp, with long columns by the product form:
// from degree `from` in y on, where the product form fits (dy < p, alpha in [1, p)) and every
// entry is a residue, each column is gathered, shifted by one product with tables made once
// per call (taylor/convolution_shift.hpp) and scattered back. Columns are independent and each
// is the exact shift of the same column, so the result is that of the blocked additions.
#pragma once

#include "field/modulus.hpp"
#include "taylor/convolution_shift.hpp"
#include "taylor/expand_y.hpp"

namespace zp {

// The bound dy from which altDiv2 takes the column form (Taylor::expand_y_columns). The
// additions need no products, so the column form pays later than in the univariate shift.
inline i64 expand_y_columns_min(const Modulus& M) { return tuning::taylor(M.cls).expand_y_columns; }

// W: 32(dy+1) words, as expand_y takes (more than the column form's 6dy + 5: its tables,
// shift_table_words(dy), and one column).
inline void expand_y_chosen(i64* A, int dx, int dy, u64 alpha, i64* W, const Modulus& M, i64 from) {
    const i64 Y = dy, stride = static_cast<i64>(dx) + 1;
    if (Y < from || dx < 0 || alpha == 0 || !convolution_shift_fits(Y, alpha, M) || !canonical(A, stride * (Y + 1), M.p))
        return expand_y(A, dx, dy, alpha, W, M.R, static_cast<i64>(M.p));
    ShiftTables t;
    t.make(Y, alpha, M, W);
    i64* c = W + shift_table_words(Y);
    for (i64 j = 0; j < stride; ++j) {
        i64 m = -1;
        for (i64 s = 0; s <= Y; ++s) {
            c[s] = A[s * stride + j];
            if (c[s] != 0) m = s;
        }
        if (m <= 0) continue;  // zeros above a column's top stay zero: it is shifted up to it
        if (m < from || !t.shift(c, m, M)) expand_y(c, 0, static_cast<int>(m), alpha, nullptr, M.R, static_cast<i64>(M.p));
        for (i64 s = 0; s <= m; ++s) A[s * stride + j] = c[s];
    }
}

}  // namespace zp
