// Change of basis in an extension K of degree n over Z_p: the power basis 1, z, ..., z^(n-1)
// (z a root of Mp) and the tower basis of monomials a_0^i_0 ... a_(r-1)^i_(r-1), 0 <= i_k < e_k,
// numbered in mixed radix with the last generator varying fastest. Matrices are n x n,
// row-major; the tower-to-power matrix has in column m the power coordinates of monomial m.
#pragma once

#include <algorithm>
#include <utility>

#include "field/modulus.hpp"
#include "field/residue.hpp"
#include "poly/basics.hpp"
#include "poly/degree.hpp"
#include "poly/divide.hpp"
#include "poly/dot_product.hpp"
#include "poly/multiply.hpp"

namespace zp {

// out[i] = row i of Mat times v, one delayed-reduction dot product per row; out must not overlap v.
inline void mat_vec_mul(const i64* Mat, const i64* v, i64 n, i64* out, u64 p) {
    for (i64 i = 0; i < n; ++i) out[i] = static_cast<i64>(dot_product(Mat + i * n, v, n, p));
}

// Entries (i, j) and (j, i) exchanged for every i < j.
inline void transpose_square(i64* Mat, i64 n) {
    for (i64 i = 0; i < n; ++i)
        for (i64 j = i + 1; j < n; ++j) std::swap(Mat[i * n + j], Mat[j * n + i]);
}

// Row m of Phi becomes the image in the power basis of tower monomial m. Phi must hold the
// element 1 in row 0 and zeros elsewhere. Generators are taken last first: with c rows built,
// row i*c + j = a_k * row((i-1)*c + j), one product and one reduction modulo Mp (degree n) per
// row, in W (2n - 1 words). Rows past the product of the level degrees stay zero.
inline void tower_rows(const i64* Mp, i64 n, const i64* Alpha, int r, const int* E, i64* Phi, i64* W, const Modulus& M) {
    i64 c = 1;
    for (int k = r - 1; k >= 0; --k) {
        const i64* a = Alpha + k * n;
        const i64 da = degree_scan(a, n - 1);
        const i64 e = E[k];
        for (i64 i = 1; i < e; ++i)
            for (i64 j = 0; j < c; ++j) {
                const i64* from = Phi + ((i - 1) * c + j) * n;
                i64 d = poly_mul(from, a, W, degree_scan(from, n - 1), da, M);
                d = poly_divrem(W, Mp, d, n, M);
                poly_copy(W, d, Phi + (i * c + j) * n);
            }
        c *= e;
    }
}

}  // namespace zp
