// Expansion of every factor of a factor block about y = alpha, column by column.
//
// Each column (a polynomial in y) is gathered, shifted up to its highest non-zero entry and
// scattered back. The powers alpha^s and alpha^-s are tabulated once per call, so long columns
// take the scaled additions-only shift without an inverse per column; short ones the
// multiply-add form. Columns of degree convolution_columns_min and more take the product form
// (taylor/convolution_shift.hpp), its tables also made once per call, where it fits (dy < p,
// canonical columns) and its temporary memory can be had.
#pragma once

#include "field/modulus.hpp"
#include "field/temp.hpp"
#include "gcd/scratch.hpp"
#include "taylor/convolution_shift.hpp"
#include "taylor/factor_block.hpp"
#include "taylor/shift.hpp"

namespace zp {

namespace detail {

// pw[s] = m^s shifted for the reciprocal product, s = 0..d.
inline void shifted_powers(u64 m, i64 d, u64* pw, const Reciprocal& R) {
    const u64 ms = shifted(m, R);
    u64 w = 1;
    for (i64 s = 0; s <= d; ++s) {
        pw[s] = shifted(w, R);
        w = mul_shifted(w, ms, R);
    }
}

}  // namespace detail

// The column scratch (dy + 1 words, or 3(dy + 1) with the power tables) comes from the library's
// allocator, with its "out of memory" stop, before anything else.
inline void expand_factors(i64* F, int k, i64 dx, i64 dy, u64 alpha, const Modulus& M, i64 from) {
    const i64 P = static_cast<i64>(M.p);
    const Reciprocal& R = M.R;
    const i64 scaled_from = scaled_shift_min(M.p);
    const bool tables = dy >= scaled_from && alpha > 1;
    const ScratchWords c_(tables ? 3 * (dy + 1) : dy + 1);
    i64* c = c_.get();
    if (k <= 0 || dx < 0 || alpha == 0) return;
    u64* pw = reinterpret_cast<u64*>(c + dy + 1);
    u64* ipw = pw + dy + 1;
    if (tables) {
        detail::shifted_powers(alpha, dy, pw, R);
        detail::shifted_powers(static_cast<u64>(modinv(static_cast<i64>(alpha), P)), dy, ipw, R);
    }
    Temp<0> temp;
    ShiftTables conv;
    bool product = false;
    if (dy >= from && convolution_shift_fits(dy, alpha, M)) {
        i64* room = temp.take<i64>(shift_table_words(dy));
        if (room != nullptr) conv.make(dy, alpha, M, room), product = true;
    }
    const i64 stride = dx + 1;
    for (i64 t = 0; t < k; ++t) {
        i64* f = F + factor_slot(t, dx, dy);
        for (i64 j = 0; j <= dx; ++j) {
            i64 m = -1;
            for (i64 s = 0; s <= dy; ++s) {
                c[s] = f[s * stride + j];
                if (c[s] != 0) m = s;
            }
            if (m <= 0) continue;  // constant or zero column: nothing moves
            const bool done = product && m >= from && canonical(c, m + 1, M.p) && conv.shift(c, m, M);
            if (done) {
                // shifted by the product form
            } else if (!tables || m < scaled_from) {
                taylor_shift(c, m, alpha, R, P);
            } else {
                for (i64 s = 1; s <= m; ++s) c[s] = static_cast<i64>(mul_shifted(static_cast<u64>(c[s]), pw[s], R));
                shift_by_one(c, m, P);
                for (i64 s = 1; s <= m; ++s) c[s] = static_cast<i64>(mul_shifted(static_cast<u64>(c[s]), ipw[s], R));
            }
            for (i64 s = 0; s <= m; ++s) f[s * stride + j] = c[s];
        }
    }
}

}  // namespace zp
