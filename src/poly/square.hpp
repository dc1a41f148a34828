// The square of a dense polynomial: the transform square (poly/ntt_product.hpp, p < 2^50) or the
// Karatsuba square (poly/karatsuba.hpp) for long canonical factors, the classical cross-product
// loops (poly/classical_square.hpp) otherwise; the same residues every way.
#pragma once

#include "simd/cpu.hpp"
#include "field/modulus.hpp"
#include "poly/classical_square.hpp"
#include "poly/degree.hpp"
#include "poly/karatsuba.hpp"
#include "poly/ntt_product.hpp"

namespace zp {

namespace detail {
// The Karatsuba square splits squares of at least t coefficients and is taken from 3t on: the
// classical square forms half the products, so the recursion pays later than for products (on
// Zen 3 not below 1024 coefficients). The transforms come first wherever they can run.
inline i64 karatsuba_square_threshold() {
    return cpu::avx2() ? 512 : 128;
}

// Below this many coefficients the vector product blocks of A*A are faster than the cross-product
// square, whose blocks start later and whose single sums pay a reduction each (Zen 3: at 16
// coefficients 411 against 571 ns at 2^31 - 1, 612 against 722 ns below 2^50; about even above).
inline i64 square_by_product_below(u64 p) {
    if (!cpu::avx2()) return 0;
    return word_scheme(p) ? 80 : unfolded_scheme(p) ? 40 : 12;
}
}  // namespace detail

// B[0..2d] = A^2; B may be A. Returns the degree scan from 2d, or d (nothing written) for d < 0.
inline i64 poly_sqr(const i64* A, i64* B, i64 d, const Modulus& M) {
    if (d < 0) return d;
#if ZP_X86_VECTOR
    if (detail::ntt_length(A, A, d, d, true, M) && detail::ntt_mul(A, d + 1, nullptr, 0, B, true, M))
        return degree_scan(B, 2 * d);
#endif
    if (d + 1 < detail::square_by_product_below(M.p) && canonical(A, d + 1, M.p))
        return poly_mul_classical(A, A, B, d, d, M);
    const i64 t = detail::karatsuba_square_threshold();
    if (d + 1 < 3 * t || !canonical(A, d + 1, M.p)) return poly_sqr_classical(A, B, d, M);
    detail::karatsuba_square(A, B, d, t, M);
    return degree_scan(B, 2 * d);
}

}  // namespace zp
