// Bivariate products by evaluation in x and interpolation, or by the Kronecker substitution into
// univariate products (at the end of this file).
//
// With N = dRx rounded up to even, the factors are evaluated at the N+1 points 0, 1, p-1, 2, p-2,
// ..., N/2, p-N/2; at each point the images (polynomials in y) are multiplied; then for each
// power of y the N+1 values are interpolated back (the folded matrix of bivar/interpolation.hpp).
//
// A factor is evaluated at a pair of opposite points at once: with E and O the even and odd parts
// of a row in x, f(m) = E(m) + O(m) and f(-m) = E(m) - O(m), so a pair costs the products of one
// point, and two pairs are taken per pass over a factor (each entry loaded once for both). The
// powers of m lie in the values region (free until the interpolation), those of m+1 in out and
// points; the images at -m, m+1, -(m+1) in the scratch region (free between the setup and the
// first interpolation) when they fit, else one pair, or one point, at a time. The interpolation takes four powers of y per pass
// over the folded matrix (each matrix entry serves four dot products; sums and differences of
// the paired values in the scratch region), straight into R; the rest one at a time through out.
//
// Workspace, in this order (sizes in words; all intermediate arrays are carved from it):
//   out      dRy+1        one interpolated column (N+1 words, running on into points)
//   points   N+1          the point set
//   matrix   (N+1)^2      interpolation matrix
//   images   (N+1)(dRy+1) row t: the product of the images at x_t
//   factors  k(dRy+1)     row f: factor f at the current point
//   values   N+1          the values of one interpolation
//   scratch  max(2N+6, (N+1)(N+2)/2 + 1)
#pragma once

#include "bivar/interpolation.hpp"
#include "field/accumulators.hpp"
#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "kernels/blocks.hpp"
#include "poly/basics.hpp"
#include "poly/multiply.hpp"
#include "kernels/sums.hpp"

namespace zp {

inline i64 interpolation_degree(i64 dRx) { return dRx % 2 == 0 ? dRx : dRx + 1; }

inline i64 setup_scratch(i64 N) {
    const i64 a = 2 * N + 6, b = (N + 1) * (N + 2) / 2 + 1;
    return a > b ? a : b;
}

// Words of workspace for k factor images.
inline i64 bivar_workspace(i64 dRx, i64 dRy, i64 k) {
    const i64 N = interpolation_degree(dRx);
    return (dRy + 1) * (N + 2 + k) + (N + 1) * (N + 3) + setup_scratch(N);
}

namespace detail {

struct EvenOdd {
    u64 even, odd;
};

// The even- and odd-indexed parts of sum f[i]*pw[q][i], i = 0..d, for Q points at once: each
// entry of f is loaded once for the Q points.
template <int Q>
inline void even_odd_sums(const i64* f, const i64* const* pw, i64 d, EvenOdd* out, const Modulus& M) {
    const u64 p = M.p;
    i64 i = 0;
    if (unfolded_scheme(p)) {
        UnfoldedAcc e[Q] = {}, o[Q] = {};
        for (; i + 1 <= d; i += 2) {
            const u64 f0 = static_cast<u64>(f[i]), f1 = static_cast<u64>(f[i + 1]);
            for (int q = 0; q < Q; ++q) {
                e[q].add(f0, static_cast<u64>(pw[q][i]));
                o[q].add(f1, static_cast<u64>(pw[q][i + 1]));
            }
        }
        for (int q = 0; q < Q; ++q) {
            if (i == d) e[q].add(static_cast<u64>(f[i]), static_cast<u64>(pw[q][i]));
            out[q] = {e[q].reduce(p, M.R), o[q].reduce(p, M.R)};
        }
        return;
    }
    FoldedAcc e[Q] = {}, o[Q] = {};
    for (; i + 3 <= d; i += 4) {
        for (int q = 0; q < Q; ++q) {
            e[q].add2(static_cast<u64>(f[i]), static_cast<u64>(pw[q][i]), static_cast<u64>(f[i + 2]), static_cast<u64>(pw[q][i + 2]));
            o[q].add2(static_cast<u64>(f[i + 1]), static_cast<u64>(pw[q][i + 1]), static_cast<u64>(f[i + 3]),
                      static_cast<u64>(pw[q][i + 3]));
            e[q].fold(p);
            o[q].fold(p);
        }
    }
    // at most three terms left: two to the even part, one to the odd part
    for (int q = 0; q < Q; ++q) {
        for (i64 r = i; r <= d; ++r) {
            if (r % 2 == 0)
                e[q].add(static_cast<u64>(f[r]), static_cast<u64>(pw[q][r]));
            else
                o[q].add(static_cast<u64>(f[r]), static_cast<u64>(pw[q][r]));
        }
        out[q] = {e[q].reduce(p, M.R), o[q].reduce(p, M.R)};
    }
}

inline void powers(u64 m, i64 d, i64* pw, const Modulus& M) {
    const u64 ms = shifted(m, M.R);
    u64 w = 1 % M.p;
    for (i64 i = 0; i <= d; ++i) {
        pw[i] = static_cast<i64>(w);
        w = mul_shifted(w, ms, M.R);
    }
}

// Factor f (bounds dx, dy) at x = m_q into plus[q], and at x = -m_q into minus[q] when minus is
// given, for Q points with powers pw[q].
template <int Q>
inline void evaluate(const i64* f, i64 dx, i64 dy, const i64* const* pw, i64* const* plus, i64* const* minus,
                     const Modulus& M) {
    const i64 ps = static_cast<i64>(M.p);
    EvenOdd s[Q];
    for (i64 j = 0; j <= dy; ++j) {
        even_odd_sums<Q>(f + j * (dx + 1), pw, dx, s, M);
        for (int q = 0; q < Q; ++q) {
            plus[q][j] = add(static_cast<i64>(s[q].even), static_cast<i64>(s[q].odd), ps);
            if (minus) minus[q][j] = sub(static_cast<i64>(s[q].even), static_cast<i64>(s[q].odd), ps);
        }
    }
}

// dst (cleared, dRy+1 words, apart from img) = the product of the k image rows at stride dRy+1;
// a factor of bound -1 in y is zero. The first product goes from the rows straight into dst (a
// product into separate room may take the transforms), the others in place.
inline void multiply_images(const i64* img, const int* dy, int k, i64* dst, i64 dRy, const Modulus& M) {
    for (i64 j = 0; j <= dRy; ++j) dst[j] = 0;
    for (int f = 0; f < k; ++f)
        if (dy[f] < 0) return;
    i64 d = dy[0];
    if (k == 1) {
        poly_copy(img, d, dst);
        return;
    }
    d = poly_mul(img, img + (dRy + 1), dst, d, dy[1], M);
    for (int f = 2; f < k && d >= 0; ++f) d = poly_mul(dst, img + f * (dRy + 1), dst, d, dy[f], M);
}

// Accumulators for Q dot products sharing one matrix row: the row entry is loaded once.
template <int Q, bool kUnfolded>
inline void rows_times_columns(const i64* Mrow, i64 rows, i64 len, const i64* T, i64* const* dst, i64 first, i64 step,
                               i64 limit, const Modulus& M) {
    const u64 p = M.p;
    // The vector rows (simd/avx2/blocks.hpp) give the residues of the same exact sums.
    if (detail::row_blocks(Q) && (!kUnfolded || unfolded_exact(len, p))) {
        for (i64 r = 0; r < rows; ++r, Mrow += len) {
            const i64 i = first + r * step;
            if (i > limit) continue;
            u64 v[Q] = {};  // zeroed: without row blocks (aarch64) the compiler sees no write
            detail::row_block<Q>(Mrow, T, len, v, M);
            for (int q = 0; q < Q; ++q) dst[q][i] = static_cast<i64>(v[q]);
        }
        return;
    }
    for (i64 r = 0; r < rows; ++r, Mrow += len) {
        const i64 i = first + r * step;  // the coefficient this row gives
        u128 acc[Q] = {};
        i64 c = 0;
        if constexpr (kUnfolded) {
            for (; c < len; ++c) {
                const u64 m = static_cast<u64>(Mrow[c]);
                for (int q = 0; q < Q; ++q) acc[q] += static_cast<u128>(m) * static_cast<u64>(T[c * Q + q]);
            }
        } else {
            for (; c + 2 <= len; c += 2) {
                const u64 m0 = static_cast<u64>(Mrow[c]), m1 = static_cast<u64>(Mrow[c + 1]);
                for (int q = 0; q < Q; ++q) {
                    FoldedAcc a{acc[q]};
                    a.add2(m0, static_cast<u64>(T[c * Q + q]), m1, static_cast<u64>(T[(c + 1) * Q + q]));
                    a.fold(p);
                    acc[q] = a.v;
                }
            }
            if (c < len)
                for (int q = 0; q < Q; ++q) acc[q] += static_cast<u128>(static_cast<u64>(Mrow[c])) * static_cast<u64>(T[c * Q + q]);
        }
        if (i > limit) continue;
        for (int q = 0; q < Q; ++q) {
            const u64 v = kUnfolded ? UnfoldedAcc{acc[q]}.reduce(p, M.R) : FoldedAcc{acc[q]}.reduce(p, M.R);
            dst[q][i] = static_cast<i64>(v);
        }
    }
}

// Columns j0..j0+Q-1 of the images interpolated at once with the folded matrix of even N,
// written straight into rows j0.. of R (coefficients 0..dRx). T: 2Q(N/2 + 1) words.
template <int Q, bool kUnfolded>
inline void interpolate_columns(const i64* matrix, const i64* images, i64 ry, i64 j0, i64 N, i64* R, i64 rx, i64* T,
                                const Modulus& M) {
    const i64 b = N / 2, ps = static_cast<i64>(M.p);
    i64* plus = T;
    i64* minus = T + Q * (b + 1);
    for (int q = 0; q < Q; ++q) plus[q] = minus[q] = images[j0 + q];
    for (i64 m = 1; m <= b; ++m) {
        const i64* u = images + (2 * m - 1) * ry + j0;
        const i64* w = images + 2 * m * ry + j0;
        for (int q = 0; q < Q; ++q) {
            plus[m * Q + q] = add(u[q], w[q], ps);
            minus[m * Q + q] = sub(u[q], w[q], ps);
        }
    }
    i64* dst[Q];
    for (int q = 0; q < Q; ++q) {
        dst[q] = R + (j0 + q) * rx;
        dst[q][0] = static_cast<i64>(mulrec(static_cast<u64>(matrix[0]), static_cast<u64>(images[j0 + q]), M.R));
    }
    rows_times_columns<Q, kUnfolded>(matrix + 1, b, b + 1, plus, dst, 2, 2, rx - 1, M);
    rows_times_columns<Q, kUnfolded>(matrix + 1 + b * (b + 1), b, b + 1, minus, dst, 1, 2, rx - 1, M);
}

// R = the product of the k factors by evaluation and interpolation (the top of this file).
inline void bivar_mul_evaluation(const i64* const* F, const int* dx, const int* dy, int k, i64* R, int dRx, int dRy,
                                 i64* W, const Modulus& M) {
    const i64 N = interpolation_degree(dRx), ry = static_cast<i64>(dRy) + 1, half = N / 2;
    const u64 p = M.p;
    i64* out = W;
    i64* points = out + ry;
    i64* matrix = points + (N + 1);
    i64* images = matrix + (N + 1) * (N + 1);
    i64* fimg = images + (N + 1) * ry;
    i64* values = fimg + k * ry;
    i64* scratch = values + (N + 1);

    points[0] = 0;
    for (i64 m = 1; m <= half; ++m) {
        points[2 * m - 1] = m;
        points[2 * m] = static_cast<i64>(p) - m;
    }
    lag_setup(matrix, points, static_cast<int>(N), scratch, M);

    // The images at -m need k rows of scratch; otherwise -m is a point of its own. Two pairs are
    // taken per pass over the factors when their images (4k rows) fit the scratch region; the
    // second vector of powers then lies in out and points (N+1 words, both free here).
    const bool pairs = k * ry <= setup_scratch(N);
    const bool two_pairs = 4 * k * ry <= setup_scratch(N) + k * ry;  // fimg holds one set
    i64* fneg = scratch;
    i64* pw = values;

    // x_0 = 0: the column of x^0.
    for (int f = 0; f < k; ++f)
        for (i64 j = 0; j <= dy[f]; ++j) fimg[f * ry + j] = dx[f] < 0 ? 0 : F[f][j * (dx[f] + 1)];
    detail::multiply_images(fimg, dy, k, images, dRy, M);
    i64 m = 1;
    if (two_pairs) {
        i64* img[4] = {fimg, scratch, scratch + k * ry, scratch + 2 * k * ry};  // at m, -m, m+1, -(m+1)
        for (; m + 1 <= half; m += 2) {
            const i64* pws[2] = {pw, out};
            detail::powers(static_cast<u64>(m), N, pw, M);
            detail::powers(static_cast<u64>(m + 1), N, out, M);
            for (int f = 0; f < k; ++f) {
                i64* plus[2] = {img[0] + f * ry, img[2] + f * ry};
                i64* minus[2] = {img[1] + f * ry, img[3] + f * ry};
                detail::evaluate<2>(F[f], dx[f], dy[f], pws, plus, minus, M);
            }
            for (int q = 0; q < 4; ++q) detail::multiply_images(img[q], dy, k, images + (2 * m - 1 + q) * ry, dRy, M);
        }
    }
    for (; m <= half; ++m) {
        for (int sign = 0; sign < (pairs ? 1 : 2); ++sign) {
            const u64 x = sign == 0 ? static_cast<u64>(m) : p - static_cast<u64>(m);
            const i64* pws[1] = {pw};
            detail::powers(x, N, pw, M);
            for (int f = 0; f < k; ++f) {
                i64* plus[1] = {fimg + f * ry};
                i64* minus[1] = {fneg + f * ry};
                detail::evaluate<1>(F[f], dx[f], dy[f], pws, plus, pairs ? minus : nullptr, M);
            }
            detail::multiply_images(fimg, dy, k, images + (2 * m - 1 + sign) * ry, dRy, M);
        }
        if (pairs) detail::multiply_images(fneg, dy, k, images + 2 * m * ry, dRy, M);
    }

    // Four columns at a time while their sums and differences fit the scratch region (each
    // matrix row then serves four dot products), the rest one by one. The vector rows take eight
    // where they fit (two vectors of lanes per matrix entry), then four.
    const i64 rx = static_cast<i64>(dRx) + 1;
    i64 j = 0;
    auto columns = [&]<int Q>() {
        if (2 * Q * (half + 1) > setup_scratch(N)) return;
        for (; j + Q <= ry; j += Q) {
            if (unfolded_scheme(p))
                detail::interpolate_columns<Q, true>(matrix, images, ry, j, N, R, rx, scratch, M);
            else
                detail::interpolate_columns<Q, false>(matrix, images, ry, j, N, R, rx, scratch, M);
        }
    };
    if (detail::widest_row_block() >= 8) columns.template operator()<8>();
    columns.template operator()<4>();
    u64 counter = 0;
    for (; j < ry; ++j) {
        for (i64 t = 0; t <= N; ++t) values[t] = images[t * ry + j];
        lag_eval(matrix, values, out, static_cast<int>(N), scratch, &counter, M);
        poly_copy(out, dRx, R + j * rx);
    }
}

// Kronecker substitution: with S = dRx + 1, F(x, y) -> F(x, x^S) is F's array with its rows
// spread to stride S (zeros between), and since S exceeds the x-degree of the product, the
// univariate product of the substituted factors holds the coefficient of x^i*y^j at i + j*S: R's
// own layout. Long products (poly/multiply.hpp, which takes the transforms at these lengths)
// replace the evaluations, the N+1 short products per factor and the interpolations. Their
// coefficients are the exact product's residues, as those of the evaluation road are (p > N):
// the same R.
//
// Taken for every product of factors of canonical entries inside the contract (p > N, R's bounds
// at least the sums): with the transform engine under the univariate products it measured faster
// than evaluation and interpolation at every shape tried (bench/bench_bivar.cpp, BM_bivar_roads,
// Zen 4, the three prime classes, two to eight factors), from 3-4x at bounds 2 x 2 to 50-500x for
// long x-bounds, except a band of short factors long in y (bounds about 2..8 in x, 16..64 in y),
// where it is up to 1.3x slower; not worth a crossover.
inline bool kronecker_fits(const int* dx, const int* dy, int k, int dRx, int dRy, const Modulus& M) {
    i64 sx = 0, sy = 0;
    for (int f = 0; f < k; ++f) {
        if (dx[f] < 0 || dy[f] < 0) return false;
        sx += dx[f], sy += dy[f];
    }
    return k >= 1 && dRx >= sx && dRy >= sy && M.p > static_cast<u64>(interpolation_degree(dRx));
}

// G's rows (gy + 1 of them, the first gx + 1 entries of each taken) from stride from to stride
// to >= from, zeros between; out may be G itself (rows moved from the top down).
inline void kronecker_restride(const i64* G, i64 gx, i64 gy, i64 from, i64 to, i64* out) {
    for (i64 j = gy; j >= 0; --j) {
        const i64* src = G + j * from;
        i64* dst = out + j * to;
        for (i64 i = gx; i >= 0; --i) dst[i] = src[i];
        for (i64 i = gx + 1; i < to; ++i) dst[i] = 0;
    }
}

// The substituted product of F[lo..hi) (hi - lo >= 2) at its own stride (the sum of the x-bounds
// plus one), written at B, by halves: the halves are made side by side in B at their own
// strides, the right one re-strided into T, the left one in place, and their product written
// over the left one. The product of [lo, hi) at stride s never outgrows s * sum (dy[f] + 1), the
// room its halves take. Returns the degree bound, sum dy * s + sum dx.
inline i64 kronecker_tree(const i64* const* F, const int* dx, const int* dy, int lo, int hi, i64* B, i64* T,
                          const Modulus& M) {
    auto sums = [&](int from, int to, i64& sx, i64& rows) {
        sx = 0, rows = 0;
        for (int f = from; f < to; ++f) sx += dx[f], rows += static_cast<i64>(dy[f]) + 1;
    };
    auto make = [&](int from, int to, i64* at) {
        if (to - from == 1) {
            const i64 s = static_cast<i64>(dx[from]) + 1;
            kronecker_restride(F[from], dx[from], dy[from], s, s, at);
            return;
        }
        kronecker_tree(F, dx, dy, from, to, at, T, M);
    };
    const int mid = lo + (hi - lo) / 2;
    i64 xl, rl, xr, rr;
    sums(lo, mid, xl, rl);
    sums(mid, hi, xr, rr);
    i64* right = B + rl * (xl + 1);
    make(lo, mid, B);
    make(mid, hi, right);
    const i64 s = xl + xr + 1, yl = rl - (mid - lo), yr = rr - (hi - mid);  // y-degree bounds
    kronecker_restride(right, xr, yr, xr + 1, s, T);
    kronecker_restride(B, xl, yl, xl + 1, s, B);
    const i64 dl = yl * s + xl, dr = yr * s + xr;
    poly_mul(B, T, B, dl, dr, M);  // C = A; every entry up to dl + dr written, zero or not
    return dl + dr;
}

// R (bounds dRx, dRy, every entry written) = F[0]*...*F[k-1] by the substitution y = x^(dRx+1).
// A balanced tree of products (kronecker_tree) in W, R holding the right halves meanwhile,
// where W holds the factors at the product's own stride (sum dx + 1); else one factor at a time,
// spread to stride dRx + 1, into R in place. The evaluation road's workspace ((dRy+1)*(N+2+k)
// words at least) holds two factors at that stride, and every factor's spread below (dRy+1)*S.
inline void bivar_mul_kronecker(const i64* const* F, const int* dx, const int* dy, int k, i64* R, int dRx, int dRy,
                                i64* W, const Modulus& M) {
    const i64 S = static_cast<i64>(dRx) + 1;
    i64 sx = 0, sy = 0, rows = 0;
    for (int f = 0; f < k; ++f) sx += dx[f], sy += dy[f], rows += static_cast<i64>(dy[f]) + 1;
    i64 d;
    if (k >= 2 && rows * (sx + 1) <= bivar_workspace(dRx, dRy, k)) {
        kronecker_tree(F, dx, dy, 0, k, W, R, M);
        kronecker_restride(W, sx, sy, sx + 1, S, R);
        d = sy * S + S - 1;
    } else {
        kronecker_restride(F[0], dx[0], dy[0], static_cast<i64>(dx[0]) + 1, S, R);
        d = static_cast<i64>(dy[0]) * S + dx[0];
        for (int f = 1; f < k; ++f) {
            kronecker_restride(F[f], dx[f], dy[f], static_cast<i64>(dx[f]) + 1, S, W);
            const i64 df = static_cast<i64>(dy[f]) * S + dx[f];
            poly_mul(R, W, R, d, df, M);
            d += df;
        }
    }
    for (i64 t = d + 1, end = (static_cast<i64>(dRy) + 1) * S; t < end; ++t) R[t] = 0;
}

}  // namespace detail

// R (bounds dRx, dRy) = the product of the k factors F[f] with bounds dx[f], dy[f]. A factor with
// dy[f] = -1 (or dx[f] = -1) is zero and makes R zero. Factors of canonical entries take the
// Kronecker substitution (above), everything else evaluation and interpolation: the same R.
inline void bivar_mul(const i64* const* F, const int* dx, const int* dy, int k, i64* R, int dRx, int dRy, i64* W,
                      const Modulus& M) {
    bool kronecker = detail::kronecker_fits(dx, dy, k, dRx, dRy, M);
    for (int f = 0; kronecker && f < k; ++f)
        kronecker = canonical(F[f], (static_cast<i64>(dx[f]) + 1) * (dy[f] + 1), M.p);
    if (kronecker)
        detail::bivar_mul_kronecker(F, dx, dy, k, R, dRx, dRy, W, M);
    else
        detail::bivar_mul_evaluation(F, dx, dy, k, R, dRx, dRy, W, M);
}

}  // namespace zp
