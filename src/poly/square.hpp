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
// Coefficients from which the Karatsuba square is faster than the classical one (Zen 3; see
// bench/bench_poly.cpp). The classical square forms half the products, so this comes later than
// for products.
inline i64 karatsuba_square_threshold(u64 p) {
    if (cpu::avx2()) return word_scheme(p) ? 128 : unfolded_scheme(p) ? 96 : 64;
    return 48;
}

// The transform square from this many coefficients (Zen 3; see bench/bench_karatsuba.cpp).
inline constexpr i64 kNttSquareMinTerms = 128;

inline bool ntt_square_pays(const i64* A, const i64* B, i64 d, const Modulus& M) {
#if ZP_X86_VECTOR
    return d + 1 >= kNttSquareMinTerms && 2 * d + 1 <= ntt::kMax && unfolded_scheme(M.p) && cpu::avx2() &&
           !overlap(B, 2 * d + 1, A, d + 1) && rounding_to_nearest() && canonical(A, d + 1, M.p);
#else
    (void)A, (void)B, (void)d, (void)M;
    return false;
#endif
}
}  // namespace detail

// B[0..2d] = A^2; B may be A. Returns the degree scan from 2d, or d (nothing written) for d < 0.
inline i64 poly_sqr(const i64* A, i64* B, i64 d, const Modulus& M) {
    if (d < 0) return d;
#if ZP_X86_VECTOR
    if (detail::ntt_square_pays(A, B, d, M)) {
        detail::ntt_product(A, A, B, d, d, true, M);
        return degree_scan(B, 2 * d);
    }
#endif
    const i64 t = detail::karatsuba_square_threshold(M.p);
    if (d + 1 < t || !detail::canonical(A, d + 1, M.p)) return poly_sqr_classical(A, B, d, M);
    detail::karatsuba_square(A, B, d, t, M);
    return degree_scan(B, 2 * d);
}

}  // namespace zp
