// Products of dense polynomials: C = A*B, C = C + A*B, and the variant that reduces every product
// by the reciprocal. One chooser per operation, here, from one coefficient to the largest:
//
//   short shapes   both factors of a few coefficients, or one of a few (short_shape below): the
//                  short roads (poly/short_product.hpp), straight from the prime, before the
//                  per-call Modulus record is made (its reciprocal costs more than these products)
//   canonical factors, from the tuned lengths of the shorter factor on (kernels/tuning.hpp, the
//                  table kernels/tuning_table.hpp written by bench/tune):
//     transforms   the engine (kernels/transform/transform.hpp), products just past a transform
//                  length with their tops peeled off where its plan says it pays
//                  (kernels/transform/peel.hpp) into thin products by the short roads or the
//                  classical loops (poly/peeled_product.hpp); near the longest transform the
//                  engine declines the shapes that cost more than Karatsuba's halves
//     Karatsuba    the recursion (poly/karatsuba.hpp), which hands its long halves back to the
//                  transforms
//   otherwise      the classical delayed-reduction loops (poly/classical_product.hpp) and their
//                  vector blocks
//
// All give the same residues, so the choice changes no result; other calls keep the classical
// loops and their values. The square's chooser (poly/square.hpp) is built the same way.
#pragma once

#include "field/modulus.hpp"
#include "field/temp.hpp"
#include "field/vectors.hpp"
#include "kernels/blocks.hpp"
#include "kernels/thin.hpp"
#include "kernels/transform/transform.hpp"
#include "kernels/tuning.hpp"
#include "poly/classical_product.hpp"
#include "poly/degree.hpp"
#include "poly/karatsuba.hpp"
#include "poly/peeled_product.hpp"
#include "poly/short_product.hpp"

namespace zp {

namespace detail {

enum class Road { classical, karatsuba, transform };

inline KaraPlan kara_plan(const tuning::Product& t, i64 limit = 0) {
    return KaraPlan{t.karatsuba > 2 ? t.karatsuba : 2, t.transform, limit};
}

// ---- the chooser: the short shapes, then the fast roads' lengths, then the classical loops ----

// The shapes the short roads take (a call with a coefficient outside [0, p) falls through to the
// classical loops): one factor of at most kThinMax, both up to Short::tiny, or a wide thin shape
// where the thin lanes serve.
inline bool short_shape(i64 dA, i64 dB, u64 p) {
    const i64 shorter = (dA < dB ? dA : dB) + 1, longer = (dA < dB ? dB : dA) + 1;
    const tuning::Short& t = tuning::short_shapes(p);
    return shorter <= kThinMax || longer <= t.tiny ||
           (shorter <= kWideThinMax && longer >= t.wide_thin && thin_lanes(shorter, longer, p) != ThinLanes::kNone);
}

// C[0..dA+dB] = A*B by the faster of the transforms and Karatsuba for these canonical factors;
// false (nothing written) where the classical loops are the road. The transforms decline the
// shapes near their longest length that cost more than Karatsuba's halves (ntt_shape), which
// then hands the halves back to them. limit: the longest transform, 0 for the engine's own.
inline bool fast_product(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, const Modulus& M, i64 limit = 0) {
    const tuning::Product& t = tuning::product(M);
    const i64 shorter = (dA < dB ? dA : dB) + 1;
    if (shorter >= t.transform && peeled_transform_product(A, dA + 1, B, dB + 1, C, false, M, limit)) return true;
    if (shorter < t.karatsuba) return false;
    karatsuba_product<false>(A, B, C, dA, dB, -1, kara_plan(t, limit), M);
    return true;
}

// C (degree dC) = C + A*B as poly_mul_add, for canonical A, B and C[0..min(dC, dA + dB)], the
// shorter factor at least fast_product_least long: the fused transforms, else Karatsuba's.
inline i64 fast_product_add(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, i64 dC, const Modulus& M,
                            i64 limit = 0) {
    const tuning::Product& t = tuning::product(M);
    if ((dA < dB ? dA : dB) + 1 >= t.transform) {
        for (i64 k = dC + 1; k <= dA + dB; ++k) C[k] = 0;  // above the old degree the sum is the product
        if (transform_product_add(A, dA + 1, B, dB + 1, C, M, limit)) return degree_scan(C, dC > dA + dB ? dC : dA + dB);
    }
    karatsuba_product<true>(A, B, C, dA, dB, dC, kara_plan(t, limit), M);
    return degree_scan(C, dC > dA + dB ? dC : dA + dB);
}

// The shorter factor's least length at which a fast road may run (the tuned first crossover).
inline i64 fast_product_least(const Modulus& M) {
    const tuning::Product& t = tuning::product(M);
    return t.transform < t.karatsuba ? t.transform : t.karatsuba;
}

// Whether the fast roads may run at all for this call: long enough and canonical factors.
inline bool fast_candidates(const i64* A, const i64* B, i64 dA, i64 dB, const Modulus& M) {
    const i64 shorter = (dA < dB ? dA : dB) + 1;
    return shorter >= fast_product_least(M) && canonical(A, dA + 1, M.p) && canonical(B, dB + 1, M.p);
}

}  // namespace detail

// C[0..dA+dB] = A*B; C may be A, B or both. Returns the degree scan from dA + dB; -1 (nothing
// written) for a zero factor.
inline i64 poly_mul(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, const Modulus& M) {
    if (dA < 0 || dB < 0) return -1;
    if (!detail::fast_candidates(A, B, dA, dB, M) || !detail::fast_product(A, B, C, dA, dB, M))
        return poly_mul_classical(A, B, C, dA, dB, M);
    return degree_scan(C, dA + dB);
}

// The same from the prime alone (an admissible p), for the exported product: the short shapes
// before the record is made.
inline i64 poly_mul(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, u64 p) {
    if (dA < 0 || dB < 0) return -1;
    if (detail::short_shape(dA, dB, p)) {
        const i64 d = short_product(A, B, C, dA, dB, p);
        if (d != detail::kNotShort) return d;
    }
    return poly_mul(A, B, C, dA, dB, make_modulus(p));
}

// The same product and result; the classical form reduces each term by the reciprocal.
inline i64 poly_mul_each_reduced(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, const Modulus& M) {
    if (dA < 0 || dB < 0) return -1;
    if (!detail::fast_candidates(A, B, dA, dB, M) || !detail::fast_product(A, B, C, dA, dB, M))
        return poly_mul_each_reduced_classical(A, B, C, dA, dB, M);
    return degree_scan(C, dA + dB);
}

// The same from the prime alone: the short roads give the same residues.
inline i64 poly_mul_each_reduced(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, u64 p) {
    if (dA >= 0 && dB >= 0 && detail::short_shape(dA, dB, p)) {
        const i64 d = short_product(A, B, C, dA, dB, p);
        if (d != detail::kNotShort) return d;
    }
    return poly_mul_each_reduced(A, B, C, dA, dB, make_modulus(p));
}

// C (degree dC) = C + A*B; C must not overlap A or B and C[dA+dB+1..dC] stay as they were.
// Returns the degree scan from max(dC, dA + dB), or dC (nothing written) for a zero factor.
inline i64 poly_mul_add(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, i64 dC, const Modulus& M) {
    if (dA < 0 || dB < 0) return dC;
    if (!detail::fast_candidates(A, B, dA, dB, M) || !canonical(C, dC < dA + dB ? dC + 1 : dA + dB + 1, M.p))
        return poly_mul_add_classical(A, B, C, dA, dB, dC, M);
    return detail::fast_product_add(A, B, C, dA, dB, dC, M);
}

// The same from the prime alone, for the exported fused product (no short road: the record is
// made for every call with non-zero factors).
inline i64 poly_mul_add(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, i64 dC, u64 p) {
    if (dA < 0 || dB < 0) return dC;
    return poly_mul_add(A, B, C, dA, dB, dC, make_modulus(p));
}

namespace detail {

// C = A*B by the given road, for the tuning program and the tests (C apart from A and B);
// false where that road cannot run for this call.
inline bool poly_mul_by(Road road, const i64* A, const i64* B, i64* C, i64 dA, i64 dB, const Modulus& M) {
    if (dA < 0 || dB < 0) return false;
    switch (road) {
        case Road::classical:
            poly_mul_classical(A, B, C, dA, dB, M);
            return true;
        case Road::karatsuba:
            if ((dA < dB ? dA : dB) + 1 < 2) return false;
            karatsuba_product<false>(A, B, C, dA, dB, -1, KaraPlan{tuning::product(M).karatsuba, tuning::kNever}, M);
            return true;
        case Road::transform:
            return transform_product(A, dA + 1, B, dB + 1, C, false, M);
    }
    return false;
}

}  // namespace detail

}  // namespace zp
