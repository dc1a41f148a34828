// Monic gcd of two polynomials over K = Z_p[z]/(Mp) by Euclid's algorithm (layout as in
// ext_monic.hpp), in the power basis or through basis matrices. Mp need not be irreducible: a
// leading coefficient that is not invertible ends the run with the factor gcd(c, Mp) it reveals.
#pragma once

#include <algorithm>
#include <utility>

#include "field/fail.hpp"
#include "field/modulus.hpp"
#include "ext/basis.hpp"
#include "ext/ext_monic.hpp"
#include "field/residue.hpp"
#include "gcd/scratch.hpp"
#include "poly/addition.hpp"
#include "poly/basics.hpp"
#include "poly/degree.hpp"
#include "poly/divide.hpp"
#include "poly/multiply.hpp"

namespace zp {

namespace detail {

struct ExtPoly {
    i64* w;  // blocks of n words
    int* D;  // their degrees
    i64 d;   // degree in x
};

inline void copy_blocks(const ExtPoly& from, const ExtPoly& to, i64 d, i64 n) {
    for (i64 i = 0; i <= d; ++i) {
        poly_copy(from.w + i * n, from.D[i], to.w + i * n);
        to.D[i] = from.D[i];
    }
}

// The highest position below j whose block is non-zero, -1 if none.
inline i64 next_nonzero_below(const int* D, i64 j) {
    for (--j; j >= 0 && D[j] < 0;) --j;
    return j;
}

}  // namespace detail

// Returns the degree g of the monic gcd, left in blocks 0..g of both operands (and entries 0..g
// of both degree arrays), or -e when a leading coefficient was not invertible, G (n+1 words)
// then holding the factor of Mp of degree e. At least one operand must be non-zero ("inputs must
// be non-zero"); a zero operand's arrays receive the other, made monic. Blocks are checked and
// reduced at entry (ext_exact_blocks), Mp as in ext_check_modulus. Every product of two elements
// is reduced modulo Mp at once, so blocks stay below degree n.
inline int ext_gcd(i64* A, i64 dA, int* DA, i64* B, i64 dB, int* DB, const i64* Mp, i64 n, i64* G, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    if (dA < 0 && dB < 0) fail(kInputsZero);
    const ScratchWords s(n + 1), t1(2 * n + 2), t2(3 * n + 3);
    ext_check_modulus(Mp, n, M.p);
    ext_exact_blocks(A, dA, DA, n, M.p);
    ext_exact_blocks(B, dB, DB, n, M.p);
    i64 *S = s.get(), *T1 = t1.get(), *T2 = t2.get();
    // Products are reduced by a monic copy of Mp (the same remainders, no inverse per reduction);
    // it sits past the 2n + 2 words that serve as monic's workspace and product scratch.
    const i64* Mr = Mp;
    if (Mp[n] != 1 || !canonical(Mp, n + 1, M.p)) {
        i64* copy = T2 + 2 * n + 2;
        for (i64 i = 0; i <= n; ++i) copy[i] = mod(Mp[i], p);
        poly_make_monic(copy, n, M.p);
        Mr = copy;
    }
    detail::ExtPoly x1{A, DA, dA}, x2{B, DB, dB};
    if (dB > dA) std::swap(x1, x2);
    if (const int e = ext_monic(x1.w, x1.d, x1.D, Mr, n, G, S, T1, T2, M)) return -e;
    if (x2.d < 0) {
        detail::copy_blocks(x1, x2, x1.d, n);
        return static_cast<int>(x1.d);
    }
    for (;;) {
        if (const int e = ext_monic(x2.w, x2.d, x2.D, Mr, n, G, S, T1, T2, M)) return -e;
        // x1 -= x^(d1-d2) x2; both are monic, so the top block cancels and is not computed.
        const i64 d2 = x2.d;
        for (i64 i = 0, t = x1.d - d2; i < d2; ++i, ++t) {
            i64* to = x1.w + t * n;
            x1.D[t] = static_cast<int>(poly_sub(to, x2.w + i * n, to, x1.D[t], x2.D[i], p));
        }
        // The remaining quotient terms, one per non-zero leading block c: x1 -= c x^(j-d2) x2.
        i64 j = detail::next_nonzero_below(x1.D, x1.d);
        for (; j >= d2; j = detail::next_nonzero_below(x1.D, j)) {
            const i64* c = x1.w + j * n;
            const i64 dc = x1.D[j];
            for (i64 i = 0, t = j - d2; i < d2; ++i, ++t) {
                if (x2.D[i] < 0) continue;
                i64 d = poly_mul(c, x2.w + i * n, T2, dc, x2.D[i], M);
                d = poly_divrem(T2, Mr, d, n, M);
                i64* to = x1.w + t * n;
                x1.D[t] = static_cast<int>(poly_sub(to, T2, to, x1.D[t], d, p));
            }
        }
        if (j < 0) {  // x1 is zero: x2 is the gcd
            detail::copy_blocks(x2, x1, d2, n);
            return static_cast<int>(d2);
        }
        x1.d = j;
        std::swap(x1, x2);
    }
}

namespace detail {

// Each of blocks 0..d mapped through Mat (n x n) via V, and its degree recorded.
inline void map_blocks(i64* X, i64 d, int* D, const i64* Mat, i64 n, i64* V, u64 p) {
    for (i64 i = 0; i <= d; ++i) {
        i64* block = X + i * n;
        mat_vec_mul(Mat, block, n, V, p);
        poly_copy(V, n - 1, block);
        D[i] = static_cast<int>(degree_scan(block, n - 1));
    }
}

// Words above each block's degree cleared, so that every word of blocks 0..d is defined.
inline void clear_above(i64* X, i64 d, const int* D, i64 n) {
    for (i64 i = 0; i <= d; ++i) std::fill(X + i * n + D[i] + 1, X + (i + 1) * n, i64{0});
}

}  // namespace detail

// The gcd of operands given in another basis (full n-word blocks, both non-zero): converted to
// the power basis by Phi, Euclid over K, and on success A's blocks 0..g taken back by PhiInv.
// B keeps the gcd in the power basis. Result as for ext_gcd.
inline int ext_gcd_phi(i64* A, i64 dA, i64* B, i64 dB, const i64* Mp, i64 n, const i64* Phi, const i64* PhiInv, i64* G,
                       const Modulus& M) {
    if (dA < 0 || dB < 0) fail(kInputsZero);  // the degree arrays have room for the operands only
    const ScratchInts da(dA + 1), db(dB + 1);
    const ScratchWords v(n);
    int *DA = da.get(), *DB = db.get();
    i64* V = v.get();
    detail::map_blocks(A, dA, DA, Phi, n, V, M.p);
    detail::map_blocks(B, dB, DB, Phi, n, V, M.p);
    const int r = ext_gcd(A, dA, DA, B, dB, DB, Mp, n, G, M);
    if (r < 0) return r;
    detail::clear_above(A, r, DA, n);
    detail::clear_above(B, r, DB, n);
    for (i64 i = 0; i <= r; ++i) {
        i64* block = A + i * n;
        mat_vec_mul(PhiInv, block, n, V, M.p);
        poly_copy(V, n - 1, block);
    }
    return r;
}

}  // namespace zp
