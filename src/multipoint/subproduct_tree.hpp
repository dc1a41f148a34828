// The subproduct tree of k points x_0..x_(k-1): level 0 holds the factors x - x_i, level j + 1
// the products of pairs of level-j nodes, up to the root M = (x - x_0)...(x - x_(k-1)) at level
// L = ceil(log2 k). Node i of level j covers the points [i*2^j, min((i+1)*2^j, k)); it is monic
// of that count's degree, and only its low coefficients are kept (the leading 1 is implied), at
// word i*2^j of the level's k words, so that every level takes exactly k words. A last node
// without a sibling is carried up unchanged.
//
// Evaluation goes down the tree (f mod the root, then each remainder modulo the two children)
// to nodes of at most kLeafPoints points, evaluated there by Horner's rule; interpolation goes up
// (c = c_left*M_right + c_right*M_left from the weighted values). Both cost O(M(k) log k).
#pragma once

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "field/temp.hpp"
#include "poly/addition.hpp"
#include "poly/basics.hpp"
#include "poly/degree.hpp"
#include "poly/divide.hpp"
#include "poly/multiply.hpp"

namespace zp {

namespace multipoint {

// Nodes of at most this many points are evaluated point by point (Horner on a remainder below
// their degree): the divisions of the levels below cost more than the few products per point.
inline constexpr i64 kLeafPoints = 16;

// Levels above level 0 (ceil(log2 k); 0 for k <= 1).
inline i64 tree_levels(i64 k) {
    i64 L = 0;
    while ((i64{1} << L) < k) ++L;
    return L;
}
inline i64 tree_words(i64 k) { return (tree_levels(k) + 1) * (k > 0 ? k : 0); }

// The points of node i at level j.
inline i64 node_count(i64 k, i64 j, i64 i) {
    const i64 lo = i << j, hi = lo + (i64{1} << j);
    return (hi < k ? hi : k) - lo;
}

// The product of monic a = x^h + A and b = x^m + B (low parts A[0..h-1], B[0..m-1]) without its
// leading 1: C[0..h+m-1] = A*B + x^m*A + x^h*B. w: h + m words of scratch. C apart from A, B, w.
inline void monic_product_low(const i64* A, i64 h, const i64* B, i64 m, i64* C, i64* w, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    const i64 n = h + m;
    for (i64 i = 0; i < n; ++i) C[i] = 0;
    if (h > 0 && m > 0) {
        const i64 dA = degree_scan(A, h - 1), dB = degree_scan(B, m - 1);
        if (dA >= 0 && dB >= 0) {
            poly_mul(A, B, w, dA, dB, M);
            poly_copy(w, dA + dB, C);
        }
    }
    for (i64 i = 0; i < h; ++i) C[m + i] = add(C[m + i], A[i], p);
    for (i64 i = 0; i < m; ++i) C[h + i] = add(C[h + i], B[i], p);
}

// T: tree_words(k) words; X: k canonical residues. Level j at T + j*k.
inline void build_tree(const i64* X, i64 k, i64* T, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    if (k <= 0) return;
    for (i64 i = 0; i < k; ++i) T[i] = neg(X[i], p);
    const i64 L = tree_levels(k);
    Temp<4096> tm;
    i64* w = tm.take<i64>(k + 2);
    for (i64 j = 0; j < L; ++j) {
        const i64* lo = T + j * k;
        i64* up = T + (j + 1) * k;
        const i64 h = i64{1} << j;
        for (i64 s = 0; s < k; s += 2 * h) {
            const i64 m = s + h < k ? (s + 2 * h < k ? h : k - s - h) : 0;
            if (m == 0) {
                poly_copy(lo + s, k - s - 1, up + s);
                continue;
            }
            if (w != nullptr) {
                monic_product_low(lo + s, h, lo + s + h, m, up + s, w, M);
            } else {  // no scratch: the classical product straight into place
                for (i64 i = 0; i < h + m; ++i) up[s + i] = 0;
                for (i64 a = 0; a < h; ++a)
                    for (i64 b = 0; b < m; ++b)
                        up[s + a + b] = add(up[s + a + b],
                                            static_cast<i64>(mulrec(static_cast<u64>(lo[s + a]),
                                                                    static_cast<u64>(lo[s + h + b]), M.R)),
                                            p);
                for (i64 i = 0; i < h; ++i) up[s + m + i] = add(up[s + m + i], lo[s + i], p);
                for (i64 i = 0; i < m; ++i) up[s + h + i] = add(up[s + h + i], lo[s + h + i], p);
            }
        }
    }
}

// Y[i] = A(X[i]) for k points by Horner's rule, eight points at a time: eight independent
// chains of dependent products keep the multiplier busy where one chain waits on each product.
inline void horner_points(const i64* A, i64 d, const i64* X, i64 k, i64* Y, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    if (d < 0) {
        for (i64 i = 0; i < k; ++i) Y[i] = 0;
        return;
    }
    constexpr int kW = 8;
    i64 i = 0;
    if (word_scheme(M)) {  // p < 2^31: r*x + a fits a word; m = floor((2^64 - 1)/p) gives the quotient or one less
        const u64 m = detail::word_reciprocal(M.R), P = M.p;
        for (; i + kW <= k; i += kW) {
            u64 r[kW];
            for (int j = 0; j < kW; ++j) r[j] = static_cast<u64>(A[d]);
            for (i64 c = d - 1; c >= 0; --c) {
                const u64 a = static_cast<u64>(A[c]);
                for (int j = 0; j < kW; ++j) {
                    const u64 u = r[j] * static_cast<u64>(X[i + j]) + a;
                    const u64 t = u - static_cast<u64>((static_cast<u128>(m) * u) >> 64) * P;
                    r[j] = t >= P ? t - P : t;
                }
            }
            for (int j = 0; j < kW; ++j) Y[i + j] = static_cast<i64>(r[j]);
        }
    }
    if (unfolded_scheme(M)) {
        // p < 2^50: q = trunc(r*x/p) in doubles is the quotient or one off (r, x < 2^50 exact, the
        // relative error of the two roundings below 2^-51 in any rounding mode, so the error is
        // below 2^50 * 2^-51 < 1), and r*x - q*p, exact on wrapping words, lies in [-p, 2p).
        const double inv = 1.0 / static_cast<double>(M.p);
        const i64 P = static_cast<i64>(M.p);
        for (; i + kW <= k; i += kW) {
            i64 r[kW];
            for (int j = 0; j < kW; ++j) r[j] = A[d];
            for (i64 c = d - 1; c >= 0; --c) {
                const i64 a = A[c];
                for (int j = 0; j < kW; ++j) {
                    const i64 x = X[i + j];
                    const i64 q = static_cast<i64>(static_cast<double>(r[j]) * static_cast<double>(x) * inv);
                    i64 t = static_cast<i64>(static_cast<u64>(r[j]) * static_cast<u64>(x) - static_cast<u64>(q) * static_cast<u64>(P));
                    t += t < 0 ? P : 0;
                    t -= t >= P ? P : 0;
                    r[j] = add(t, a, P);
                }
            }
            for (int j = 0; j < kW; ++j) Y[i + j] = r[j];
        }
    }
    for (; i + kW <= k; i += kW) {
        u64 xs[kW];
        i64 r[kW];
        for (int j = 0; j < kW; ++j) {
            xs[j] = shifted(static_cast<u64>(X[i + j]), M.R);
            r[j] = A[d];
        }
        for (i64 c = d - 1; c >= 0; --c) {
            const i64 a = A[c];
            for (int j = 0; j < kW; ++j) r[j] = add(static_cast<i64>(mul_shifted(static_cast<u64>(r[j]), xs[j], M.R)), a, p);
        }
        for (int j = 0; j < kW; ++j) Y[i + j] = r[j];
    }
    for (; i < k; ++i) Y[i] = static_cast<i64>(poly_eval(A, d, static_cast<u64>(X[i]), M));
}

// A (degree dA, canonical, destroyed) modulo the monic node N of degree n (low part N[0..n-1]):
// the remainder in R[0..n-1], its exact degree returned. w: n + 1 words (the divisor with its 1).
inline i64 rem_node(i64* A, i64 dA, const i64* N, i64 n, i64* R, i64* w, const Modulus& M) {
    if (dA < n) {
        poly_copy(A, dA, R);
        return dA;
    }
    poly_copy(N, n - 1, w);
    w[n] = 1;
    const i64 d = poly_divrem(A, w, dA, n, M);
    poly_copy(A, d, R);
    return d;
}

// Y[i] = F(X[i]) for the k points of the tree T (built from X), F of degree dF canonical.
// False when the scratch could not be had (nothing meaningful written).
inline bool evaluate_tree(const i64* F, i64 dF, const i64* X, const i64* T, i64 k, i64* Y, const Modulus& M) {
    if (k <= 0) return true;
    const i64 L = tree_levels(k);
    // The leaf level: the highest level whose nodes have at most kLeafPoints points.
    i64 leaf = 0;
    while (leaf < L && (i64{2} << leaf) <= kLeafPoints) ++leaf;
    const i64 wide = dF + 1 > k + 1 ? dF + 1 : k + 1;
    Temp<> tm;
    i64* a = tm.take<i64>(2 * k);
    i64* b = a ? a + k : nullptr;
    i64* A = tm.take<i64>(wide + 1);
    i64* w = tm.take<i64>(k + 2);
    if (w == nullptr || A == nullptr || a == nullptr) return false;
    // The root's remainder into a (degree below k).
    poly_copy(F, dF, A);
    i64 d = rem_node(A, dF, T + L * k, k, a, w, M);
    for (i64 i = d + 1; i < k; ++i) a[i] = 0;
    for (i64 j = L; j > leaf; --j) {
        const i64 h = i64{1} << (j - 1);
        const i64* child = T + (j - 1) * k;
        for (i64 s = 0; s < k; s += 2 * h) {
            const i64 n = node_count(k, j, s >> j);
            const i64 dp = degree_scan(a + s, n - 1);
            if (n <= h) {  // a single child: the same remainder
                poly_copy(a + s, n - 1, b + s);
                continue;
            }
            for (int c = 0; c < 2; ++c) {
                const i64 at = s + c * h, nc = c == 0 ? h : n - h;
                poly_copy(a + s, dp, A);
                const i64 dr = rem_node(A, dp, child + at, nc, b + at, w, M);
                for (i64 i = dr + 1; i < nc; ++i) b[at + i] = 0;
            }
        }
        i64* t = a;
        a = b;
        b = t;
    }
    const i64 h = i64{1} << leaf;
    for (i64 s = 0; s < k; s += h) {
        const i64 n = node_count(k, leaf, s >> leaf);
        horner_points(a + s, degree_scan(a + s, n - 1), X + s, n, Y + s, M);
    }
    return true;
}

// F[0..k-1] = sum_i c_i * M / (x - x_i) from the tree T and the values c (the weighted values
// y_i / M'(x_i) for the interpolant). Returns the exact degree, or -2 when the scratch could not
// be had (nothing meaningful written).
inline i64 combine_tree(const i64* c, const i64* T, i64 k, i64* F, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    if (k <= 0) return -1;
    const i64 L = tree_levels(k);
    Temp<> tm;
    i64* a = tm.take<i64>(2 * k);
    i64* w = tm.take<i64>(2 * k + 2);
    if (a == nullptr || w == nullptr) return -2;
    i64* b = a + k;
    poly_copy(c, k - 1, a);
    for (i64 j = 0; j < L; ++j) {
        const i64 h = i64{1} << j;
        const i64* node = T + j * k;
        for (i64 s = 0; s < k; s += 2 * h) {
            const i64 n = node_count(k, j + 1, s >> (j + 1));
            if (n <= h) {
                poly_copy(a + s, n - 1, b + s);
                continue;
            }
            const i64 m = n - h;
            // c_l*(x^m + B) + c_r*(x^h + A): c_l below h, c_r below m
            i64* out = b + s;
            for (i64 i = 0; i < n; ++i) out[i] = 0;
            const i64 dl = degree_scan(a + s, h - 1), dr = degree_scan(a + s + h, m - 1);
            const i64 dA = degree_scan(node + s, h - 1), dB = degree_scan(node + s + h, m - 1);
            i64 dw = -1;
            if (dl >= 0 && dB >= 0) dw = poly_mul(a + s, node + s + h, w, dl, dB, M);
            if (dr >= 0 && dA >= 0) {
                for (i64 i = dw + 1; i <= dr + dA; ++i) w[i] = 0;
                dw = poly_mul_add(a + s + h, node + s, w, dr, dA, dw > dr + dA ? dw : dr + dA, M);
            }
            poly_copy(w, dw, out);
            for (i64 i = 0; i <= dl; ++i) out[m + i] = add(out[m + i], a[s + i], p);
            for (i64 i = 0; i <= dr; ++i) out[h + i] = add(out[h + i], a[s + h + i], p);
        }
        i64* t = a;
        a = b;
        b = t;
    }
    const i64 d = degree_scan(a, k - 1);
    poly_copy(a, d, F);
    return d;
}

}  // namespace multipoint

}  // namespace zp
