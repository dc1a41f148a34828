// Karatsuba products and squares of dense polynomials whose coefficients are canonical residues.
//
// With both factors split at l = ceil(n/2) (A = A0 + x^l*A1, B likewise),
//   A*B = A0*B0 + x^l*((A0 + A1)*(B0 + B1) - A0*B0 - A1*B1) + x^(2l)*A1*B1:
// three half-size products instead of four, recursively, down to factors shorter than the
// threshold t, which go to the classical vector loops (poly/classical_product.hpp,
// poly/classical_square.hpp). The sums of halves are reduced modulo p, so every product in the
// recursion is again one of canonical residues and every coefficient comes out as the unique
// residue of the exact sum: the results equal those of the classical loops bit for bit. Callers
// check first that every coefficient is canonical (poly/multiply.hpp); other calls keep the
// classical loops and their values.
//
// The recursion splits while the factors have at least plan.split coefficients; where they have
// at least plan.transform, it first offers the product to the transform engine
// (kernels/transform/transform.hpp; peeled past a transform length, poly/peeled_product.hpp), so
// a long Karatsuba product whose halves are long enough takes the transforms below it.
//
// Room: every intermediate value lives in one buffer sized by the recursion: on the stack up to
// kKaraStackWords words (16 KiB), else temporary memory (field/temp.hpp). When the heap cannot
// supply it, the factors are cut into chunks of at most kKaraChunk coefficients (a buffer that
// fits the stack bound) and the chunk products summed along the diagonals i + j = s from the
// top down (T_s = sum of X_i*Y_j); output chunk s + 1, made of T_(s+1) and the upper half of
// T_s, is written once T_s is known, and no later chunk product reads an index that high, so C
// may be A or B as for the classical products. Unbalanced factors are chunked the same way, by
// chunks of the shorter factor's length; a last chunk shorter than that is offered to the
// transforms unpadded first (a few coefficients past a long factor then cost a thin blocked
// product, not a padded square one or the classical loops over the whole long chunk).
#pragma once

#include <cstddef>
#include <cstdint>

#include "field/modulus.hpp"
#include "field/residue.hpp"
#include "field/vectors.hpp"
#include "field/temp.hpp"
#include "poly/classical_product.hpp"
#include "poly/classical_square.hpp"
#include "kernels/transform/transform.hpp"
#include "poly/peeled_product.hpp"

namespace zp {

namespace detail {

inline constexpr i64 kKaraStackWords = 2048;
inline constexpr i64 kKaraChunk = 160;

// Where the recursion splits and from which length it hands a product to the transforms.
struct KaraPlan {
    i64 split;      // split while the factors have at least this many coefficients (>= 2)
    i64 transform;  // offer products of at least this many coefficients to the transforms
    i64 limit = 0;  // their longest transform (0: the engine's; tests run the limit's shapes short)
};

// Scratch words of kara_mul / kara_sqr on n coefficients with threshold t (t >= 2).
constexpr i64 kara_mul_scratch(i64 n, i64 t) {
    i64 s = 0;
    for (; n >= t; n = (n + 1) / 2) s += 4 * ((n + 1) / 2) - 1;
    return s;
}
constexpr i64 kara_sqr_scratch(i64 n, i64 t) {
    i64 s = 0;
    for (; n >= t; n = (n + 1) / 2) s += 3 * ((n + 1) / 2) - 1;
    return s;
}
// The chunked products: two diagonal sums, a chunk product, two padded chunks and the scratch of
// a chunk product, at the deepest recursion (t = 2).
static_assert(8 * kKaraChunk + kara_mul_scratch(kKaraChunk, 2) <= kKaraStackWords);

// The stack part of a Karatsuba buffer: kKaraStackWords words.
using KaraTemp = Temp<kKaraStackWords * sizeof(i64)>;


// r[l..] += mid - r_low - r_high, where r holds the low product (2l - 1 coefficients), a zero and
// the high product (2h - 1), and mid the product of the sums (2l - 1). Two passes: the middle
// overlaps both halves it subtracts.
inline void kara_combine(i64* r, i64* mid, i64 l, i64 h, i64 p) {
    for (i64 i = 0; i < 2 * h - 1; ++i) mid[i] = sub(sub(mid[i], r[i], p), r[2 * l + i], p);
    for (i64 i = 2 * h - 1; i < 2 * l - 1; ++i) mid[i] = sub(mid[i], r[i], p);
    for (i64 i = 0; i < 2 * l - 1; ++i) r[l + i] = add(r[l + i], mid[i], p);
}

// r[0..2n-2] = a*b for n-coefficient factors; r overlaps neither factor nor w. (Not inlined: the
// callers' stack buffers are sized by the recursion, which the compiler cannot follow.)
[[gnu::noinline]] inline void kara_mul(const i64* a, const i64* b, i64 n, i64* r, i64* w, const KaraPlan& t,
                                       const Modulus& M) {
    if (n >= t.transform && peeled_transform_product(a, n, b, n, r, false, M, t.limit)) return;
    if (n < t.split) {
        poly_mul_classical(a, b, r, n - 1, n - 1, M);
        return;
    }
    const i64 p = static_cast<i64>(M.p);
    const i64 l = (n + 1) / 2, h = n - l;
    kara_mul(a, b, l, r, w, t, M);
    r[2 * l - 1] = 0;
    kara_mul(a + l, b + l, h, r + 2 * l, w, t, M);
    i64* sa = w;
    i64* sb = w + l;
    i64* mid = w + 2 * l;
    for (i64 i = 0; i < h; ++i) {
        sa[i] = add(a[i], a[l + i], p);
        sb[i] = add(b[i], b[l + i], p);
    }
    if (h < l) sa[h] = a[h], sb[h] = b[h];
    kara_mul(sa, sb, l, mid, mid + 2 * l - 1, t, M);
    kara_combine(r, mid, l, h, p);
}

// r[0..2n-2] = a^2; r overlaps neither a nor w.
[[gnu::noinline]] inline void kara_sqr(const i64* a, i64 n, i64* r, i64* w, const KaraPlan& t, const Modulus& M) {
    if (n >= t.transform && peeled_transform_product(a, n, a, n, r, true, M, t.limit)) return;
    if (n < t.split) {
        poly_sqr_classical(a, r, n - 1, M);
        return;
    }
    const i64 p = static_cast<i64>(M.p);
    const i64 l = (n + 1) / 2, h = n - l;
    kara_sqr(a, l, r, w, t, M);
    r[2 * l - 1] = 0;
    kara_sqr(a + l, h, r + 2 * l, w, t, M);
    i64* sa = w;
    i64* mid = w + l;
    for (i64 i = 0; i < h; ++i) sa[i] = add(a[i], a[l + i], p);
    if (h < l) sa[h] = a[h];
    kara_sqr(sa, l, mid, mid + 2 * l - 1, t, M);
    kara_combine(r, mid, l, h, p);
}

// Where a coefficient of the result goes: stored, or added to the old one up to degree dOld.
template <bool kAdd>
inline void kara_store(i64* C, i64 k, i64 v, i64 dOld, i64 p) {
    if constexpr (kAdd) {
        C[k] = k <= dOld ? add(C[k], v, p) : v;
    } else {
        (void)dOld, (void)p;
        C[k] = v;
    }
}

// P[0..la+lb-2] = x*y for chunks of la, lb <= m coefficients, with scratch w; pa, pb: room for
// padded copies when the lengths differ.
inline void kara_chunk_product(const i64* x, i64 la, const i64* y, i64 lb, bool square, i64* P, i64* pa, i64* pb,
                               i64* w, const KaraPlan& t, const Modulus& M) {
    if (square) {
        kara_sqr(x, la, P, w, t, M);
    } else if (la == lb) {
        kara_mul(x, y, la, P, w, t, M);
    } else if ((la < lb ? la : lb) >= t.transform && transform_product(x, la, y, lb, P, false, M, t.limit)) {
        return;
    } else if ((la < lb ? la : lb) < t.split) {
        poly_mul_classical(x, y, P, la - 1, lb - 1, M);
    } else {
        const i64 L = la > lb ? la : lb;
        for (i64 i = 0; i < L; ++i) pa[i] = i < la ? x[i] : 0, pb[i] = i < lb ? y[i] : 0;
        kara_mul(pa, pb, L, P, w, t, M);
    }
}

// C (+)= X*Y by chunks of m coefficients summed along diagonals (see the top of this file). With
// square, X = Y and each product X_i*X_j, i < j, is formed once and added twice.
template <bool kAdd>
inline void kara_chunked(const i64* X, i64 nx, const i64* Y, i64 ny, bool square, i64* C, i64 dOld, i64 m,
                         const KaraPlan& t, const Modulus& M, i64* buf) {
    const i64 p = static_cast<i64>(M.p);
    const i64 dP = nx + ny - 2;
    const i64 cx = (nx + m - 1) / m, cy = (ny + m - 1) / m;
    i64* upper = buf;  // T_(s+1)
    i64* cur = buf + 2 * m;
    i64* P = buf + 4 * m;
    i64* pa = buf + 6 * m;
    i64* pb = buf + 7 * m;
    i64* w = buf + 8 * m;
    for (i64 q = 0; q < 2 * m; ++q) upper[q] = 0;
    for (i64 s = cx + cy - 2; s >= 0; --s) {
        for (i64 q = 0; q < 2 * m; ++q) cur[q] = 0;
        const i64 i0 = s - (cy - 1) > 0 ? s - (cy - 1) : 0, i1 = s < cx - 1 ? s : cx - 1;
        for (i64 i = i0; i <= i1; ++i) {
            const i64 j = s - i;
            if (square && i > j) break;
            const i64 la = nx - i * m < m ? nx - i * m : m, lb = ny - j * m < m ? ny - j * m : m;
            kara_chunk_product(X + i * m, la, Y + j * m, lb, square && i == j, P, pa, pb, w, t, M);
            const bool twice = square && i < j;
            for (i64 q = 0; q < la + lb - 1; ++q) {
                cur[q] = add(cur[q], P[q], p);
                if (twice) cur[q] = add(cur[q], P[q], p);
            }
        }
        for (i64 q = 0, k = (s + 1) * m; q < m && k <= dP; ++q, ++k) kara_store<kAdd>(C, k, add(upper[q], cur[m + q], p), dOld, p);
        i64* tmp = upper;
        upper = cur;
        cur = tmp;
    }
    for (i64 q = 0; q < m && q <= dP; ++q) kara_store<kAdd>(C, q, upper[q], dOld, p);
}

// Words of the chunked products' buffer for chunks of m coefficients.
constexpr i64 kara_chunked_words(i64 m, i64 split) { return 8 * m + kara_mul_scratch(m, split); }

// C[0..dA+dB] = A*B (kAdd: C + A*B, C of degree dOld not overlapping A or B) for canonical
// factors of at least t.split coefficients each. Without kAdd C may be A, B or both.
template <bool kAdd>
[[gnu::noinline]] inline void karatsuba_product(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, i64 dOld,
                                                const KaraPlan& t, const Modulus& M) {
    const i64 na = dA + 1, nb = dB + 1;
    KaraTemp room;
    if (na == nb) {
        const i64 n = na;
        if (i64* buf = room.take<i64>(2 * n + kara_mul_scratch(n, t.split))) {
            if (kAdd) {
                kara_mul(A, B, n, buf, buf + 2 * n, t, M);
                for (i64 k = 0; k < 2 * n - 1; ++k) kara_store<kAdd>(C, k, buf[k], dOld, static_cast<i64>(M.p));
            } else if (overlap(C, 2 * n - 1, A, n) || overlap(C, 2 * n - 1, B, n)) {
                for (i64 i = 0; i < n; ++i) buf[i] = A[i], buf[n + i] = B[i];
                kara_mul(buf, buf + n, n, C, buf + 2 * n, t, M);
            } else {
                kara_mul(A, B, n, C, buf, t, M);
            }
            return;
        }
    }
    const i64 shorter = na < nb ? na : nb;
    i64 m = shorter;
    i64* buf = room.take<i64>(kara_chunked_words(m, t.split));
    if (buf == nullptr) {  // the bounded path: chunks that fit the stack part
        m = shorter < kKaraChunk ? shorter : kKaraChunk;
        buf = room.take<i64>(kara_chunked_words(m, t.split));
    }
    if (na >= nb) {
        kara_chunked<kAdd>(A, na, B, nb, false, C, dOld, m, t, M, buf);
    } else {
        kara_chunked<kAdd>(B, nb, A, na, false, C, dOld, m, t, M, buf);
    }
}

// B[0..2d] = A^2 for a canonical A of at least t.split coefficients; B may be A.
[[gnu::noinline]] inline void karatsuba_square(const i64* A, i64* B, i64 d, const KaraPlan& t, const Modulus& M) {
    const i64 n = d + 1;
    KaraTemp room;
    if (i64* buf = room.take<i64>(n + kara_sqr_scratch(n, t.split))) {
        if (overlap(B, 2 * n - 1, A, n)) {
            for (i64 i = 0; i < n; ++i) buf[i] = A[i];
            kara_sqr(buf, n, B, buf + n, t, M);
        } else {
            kara_sqr(A, n, B, buf, t, M);
        }
        return;
    }
    i64* buf = room.take<i64>(kara_chunked_words(kKaraChunk, t.split));
    kara_chunked<false>(A, n, A, n, true, B, -1, kKaraChunk, t, M, buf);
}

}  // namespace detail

}  // namespace zp
