// Expansion of a bivariate dense array about y = alpha, in place: f(x, y) -> f(x, y + alpha),
// row i ending as the coefficient of (y - alpha)^i.
//
// Rows are scaled by alpha^j (f(x, alpha*y)), shifted by one in y with row additions only
// (f(x, alpha*(y + 1))), and scaled back by alpha^-j: dy(dy+1)/2 row additions, 2dy row scalings
// and one inverse. Arrays of 32 columns or more are worked in blocks of at most 32 columns,
// copied (and scaled on the way) into a scratch block of 32(dy+1) words, so the additions run on
// a small contiguous working set whatever dx is. Columns are independent, so blocks give the same
// result as whole rows.
#pragma once

#include "field/reciprocal.hpp"
#include "field/residue.hpp"

namespace zp {

inline constexpr int kBlockColumns = 32;

// r[i] = a[i] + b[i] for i = 0..d; r may be a or b.
inline void add_rows(const i64* a, const i64* b, i64* r, int d, i64 p) {
    for (int i = 0; i <= d; ++i) r[i] = add(a[i], b[i], p);
}

// dst[c] = src[c] * m for c < w, ms = m shifted; dst may be src.
inline void scale_row(const i64* src, i64* dst, int w, u64 ms, const Reciprocal& R) {
    for (int c = 0; c < w; ++c) dst[c] = static_cast<i64>(mul_shifted(static_cast<u64>(src[c]), ms, R));
}

// Rows 0..dy of width w at the given stride: the shift by one in y, additions only.
inline void shift_rows_by_one(i64* a, int dy, i64 stride, int w, i64 p) {
    for (int i = 0; i < dy; ++i)
        for (int j = dy - 1; j >= i; --j) add_rows(a + j * stride, a + (j + 1) * stride, a + j * stride, w - 1, p);
}

// dst row t = src row t * m^t for t = 0..dy (row 0 copied).
inline void scale_rows_by_powers(const i64* src, i64 sstride, i64* dst, i64 dstride, int dy, int w, u64 m,
                                 const Reciprocal& R) {
    if (src != dst)
        for (int c = 0; c < w; ++c) dst[c] = src[c];
    const u64 ms = shifted(m, R);
    u64 pw = m;
    for (int t = 1; t <= dy; ++t) {
        scale_row(src + t * sstride, dst + t * dstride, w, shifted(pw, R), R);
        pw = mul_shifted(pw, ms, R);
    }
}

// alpha in [0, p); alpha = 0 leaves A as it is. W (32(dy+1) words) is used only when dx >= 32.
inline void expand_y(i64* A, int dx, int dy, u64 alpha, i64* W, const Reciprocal& R, i64 p) {
    if (dy <= 0 || dx < 0 || alpha == 0) return;
    const u64 inv = static_cast<u64>(modinv(static_cast<i64>(alpha), p));
    const i64 stride = static_cast<i64>(dx) + 1;
    if (dx < kBlockColumns) {
        scale_rows_by_powers(A, stride, A, stride, dy, dx + 1, alpha, R);
        shift_rows_by_one(A, dy, stride, dx + 1, p);
        scale_rows_by_powers(A, stride, A, stride, dy, dx + 1, inv, R);
        return;
    }
    for (int c0 = 0; c0 <= dx; c0 += kBlockColumns) {
        const int w = dx + 1 - c0 < kBlockColumns ? dx + 1 - c0 : kBlockColumns;
        scale_rows_by_powers(A + c0, stride, W, w, dy, w, alpha, R);
        shift_rows_by_one(W, dy, w, w, p);
        scale_rows_by_powers(W, w, A + c0, stride, dy, w, inv, R);
    }
}

}  // namespace zp
