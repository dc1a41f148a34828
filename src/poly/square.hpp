// The square of a dense polynomial, one chooser here, from one coefficient to the largest, its
// crossovers in kernels/tuning.hpp (the table kernels/tuning_table.hpp): factors of fewer than
// kTinyMax coefficients take the short square (poly/short_product.hpp) straight from the prime,
// before the per-call record is made; then, for a canonical factor, the transform square
// (kernels/transform/transform.hpp, one forward transform per prime, peeled past a transform length
// as the products of poly/multiply.hpp), the Karatsuba square (poly/karatsuba.hpp) or, for short
// factors, the product blocks of A*A, which beat the cross sums there; the classical
// cross-product loops (poly/classical_square.hpp) otherwise. The same residues every way.
#pragma once

#include "field/modulus.hpp"
#include "kernels/transform/transform.hpp"
#include "kernels/tuning.hpp"
#include "poly/classical_square.hpp"
#include "poly/degree.hpp"
#include "poly/karatsuba.hpp"
#include "poly/multiply.hpp"
#include "poly/short_product.hpp"

namespace zp {

namespace detail {

// B = A^2 by the given road, for the tuning program and the tests (B apart from A); false where
// that road cannot run for this call.
inline bool poly_sqr_by(Road road, const i64* A, i64* B, i64 d, const Modulus& M) {
    if (d < 0) return false;
    switch (road) {
        case Road::classical:
            poly_sqr_classical(A, B, d, M);
            return true;
        case Road::karatsuba:
            if (d + 1 < 2) return false;
            karatsuba_square(A, B, d, KaraPlan{tuning::product(M).square_karatsuba, tuning::kNever}, M);
            return true;
        case Road::transform:
            return transform_product(A, d + 1, A, d + 1, B, true, M);
    }
    return false;
}

}  // namespace detail

// B[0..2d] = A^2; B may be A. Returns the degree scan from 2d, or d (nothing written) for d < 0.
inline i64 poly_sqr(const i64* A, i64* B, i64 d, const Modulus& M) {
    if (d < 0) return d;
    const tuning::Product& t = tuning::product(M);
    const i64 n = d + 1;
    const i64 least = t.square_transform < t.square_karatsuba ? t.square_transform : t.square_karatsuba;
    if (n >= least || n < t.square_by_product) {
        if (!canonical(A, n, M.p)) return poly_sqr_classical(A, B, d, M);
        if (n < t.square_by_product) return poly_mul_classical(A, A, B, d, d, M);
        if (n >= t.square_transform && detail::peeled_transform_product(A, n, A, n, B, true, M)) return degree_scan(B, 2 * d);
        if (n >= t.square_karatsuba) {
            detail::karatsuba_square(A, B, d, detail::KaraPlan{t.square_karatsuba, t.square_transform}, M);
            return degree_scan(B, 2 * d);
        }
    }
    return poly_sqr_classical(A, B, d, M);
}

// The same from the prime alone (an admissible p), for the exported square: the short factors
// before the record is made.
inline i64 poly_sqr(const i64* A, i64* B, i64 d, u64 p) {
    if (d < 0) return d;
    // Up to three coefficients the short square is the fastest road at every level and class,
    // decided without reading the table.
    if (d < 3 || d < tuning::short_shapes(p).tiny_square) {
        const i64 r = short_square(A, B, d, p);
        if (r != detail::kNotShort) return r;
    }
    return poly_sqr(A, B, d, make_modulus(p));
}

}  // namespace zp
