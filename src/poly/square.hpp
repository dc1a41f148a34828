// The square of a dense polynomial: the transform square (poly/ntt_product.hpp, p < 2^50) or the
// Karatsuba square (poly/karatsuba.hpp) for long canonical factors, the classical cross-product
// loops (poly/classical_square.hpp) otherwise; the same residues every way.
#pragma once

#include "field/cpu.hpp"
#include "field/modulus.hpp"
#include "poly/classical_square.hpp"
#include "poly/degree.hpp"
#include "poly/karatsuba.hpp"
#include "poly/ntt_product.hpp"

namespace zp {

namespace detail {
// The Karatsuba square splits squares of at least t coefficients and is taken from 3t on: the
// classical square forms half the products, so the recursion pays later than for products.
inline i64 karatsuba_square_threshold(u64 p) {
    (void)p;
    return cpu::avx2() ? 256 : 128;
}
}  // namespace detail

// B[0..2d] = A^2; B may be A. Returns the degree scan from 2d, or d (nothing written) for d < 0.
inline i64 poly_sqr(const i64* A, i64* B, i64 d, const Modulus& M) {
    if (d < 0) return d;
#if ZP_X86_VECTOR
    if (const i64 L = detail::ntt_length(A, A, B, d, d, true, M)) {
        detail::ntt_product(A, A, B, d, d, true, L, M);
        return degree_scan(B, 2 * d);
    }
#endif
    const i64 t = detail::karatsuba_square_threshold(M.p);
    if (d + 1 < 3 * t || !detail::canonical(A, d + 1, M.p)) return poly_sqr_classical(A, B, d, M);
    detail::karatsuba_square(A, B, d, t, M);
    return degree_scan(B, 2 * d);
}

}  // namespace zp
