// Products of dense polynomials: C = A*B, C = C + A*B, and the variant that reduces every product
// by the reciprocal. One chooser per operation, here, from one coefficient to the largest:
//
//   short shapes   both factors of a few coefficients, or one of a few (short_shape below): the
//                  short roads (poly/short_product.hpp), straight from the prime, before the
//                  per-call Modulus record is made (its reciprocal costs more than these products)
//   canonical factors, from the tuned lengths of the shorter factor on (kernels/tuning.hpp, the
//                  table kernels/tuning_table.hpp written by bench/tune):
//     transforms   the engine (kernels/transform/transform.hpp), products just past a transform
//                  length with their tops peeled off (kernels/transform/peel.hpp) into thin
//                  products by the short roads or the classical loops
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
#include "poly/short_product.hpp"

namespace zp {

namespace detail {

enum class Road { classical, karatsuba, transform };

inline KaraPlan kara_plan(const tuning::Product& t) {
    return KaraPlan{t.karatsuba > 2 ? t.karatsuba : 2, t.transform};
}

// C[0..dA+dB] = A*B by the short roads, C apart from both; false (C unspecified) where they do not
// take it. Compiled once (poly/short_product.cpp) for the thin parts of the peeled products, so
// that the short roads are not compiled again into every unit that multiplies.
bool short_product_into(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, u64 p);

// C[0..ns+nl-2] += S*L for a short S (canonical factors and C, C apart from both): by the short
// roads into temporary memory where they take the shape, else by the classical loops (out of
// line: at most twice a peeled product).
[[gnu::noinline]] inline void thin_product_add(const i64* S, i64 ns, const i64* L, i64 nl, i64* C, const Modulus& M) {
    Temp<> room;
    if (i64* T = room.take<i64>(ns + nl - 1); T != nullptr && short_product_into(S, L, T, ns - 1, nl - 1, M.p)) {
        const i64 p = static_cast<i64>(M.p);
        for (i64 k = 0; k < ns + nl - 1; ++k) C[k] = add(C[k], T[k], p);
        return;
    }
    poly_mul_add_classical(S, L, C, ns - 1, nl - 1, ns + nl - 2, M);
}

// C[0..na+nb-2] = A*B (canonical factors) by the transforms, the tops peeled off where the plan
// of kernels/transform/peel.hpp says it pays (C apart from both then); false (nothing written)
// where the transforms cannot run.
inline bool peeled_transform_product(const i64* A, i64 na, const i64* B, i64 nb, i64* C, bool square, const Modulus& M) {
    const i64 n = na + nb - 1;
    const TransformPeel t = transform_peel(na, nb, square);
    if ((t.ma == na && t.mb == nb) || overlap(C, n, A, na) || overlap(C, n, B, nb))
        return transform_product(A, na, B, nb, C, square, M);
    if (!transform_product(A, t.ma, B, t.mb, C, square, M)) return false;
    for (i64 k = t.ma + t.mb - 1; k < n; ++k) C[k] = 0;
    if (t.ma < na) thin_product_add(A + t.ma, na - t.ma, B, nb, C + t.ma, M);
    if (t.mb < nb) thin_product_add(B + t.mb, nb - t.mb, A, t.ma, C + t.mb, M);
    return true;
}

// ---- the chooser: the short shapes, then the fast roads' lengths, then the classical loops ----

// The shapes the short roads take (a call with a coefficient outside [0, p) falls through to the
// classical loops). Below 2^50 the classical vector blocks win from 16 by 16 on over the scalar
// sums (measured on Zen 4), not over the AVX-512 tiny kernels.
inline bool short_shape(i64 dA, i64 dB, u64 p) {
    const i64 shorter = (dA < dB ? dA : dB) + 1, longer = (dA < dB ? dB : dA) + 1;
    return shorter <= kThinMax || longer < kTinyMax ||
           (longer == kTinyMax && (!unfolded_scheme(p) || tiny_vector_products(p))) ||
           (shorter <= kWideThinMax && longer >= kWideThinMin && thin_lanes(shorter, longer, p) != ThinLanes::kNone);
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

// C[0..dA+dB] = A*B by the faster of the transforms and Karatsuba for these canonical factors;
// false (nothing written) where the classical loops are the road.
inline bool fast_product(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, const Modulus& M) {
    const tuning::Product& t = tuning::product(M);
    const i64 shorter = (dA < dB ? dA : dB) + 1;
    if (shorter >= t.transform && peeled_transform_product(A, dA + 1, B, dB + 1, C, false, M)) return true;
    if (shorter < t.karatsuba) return false;
    karatsuba_product<false>(A, B, C, dA, dB, -1, kara_plan(t), M);
    return true;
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
    const tuning::Product& t = tuning::product(M);
    if (!detail::fast_candidates(A, B, dA, dB, M) || !canonical(C, dC < dA + dB ? dC + 1 : dA + dB + 1, M.p))
        return poly_mul_add_classical(A, B, C, dA, dB, dC, M);
    if ((dA < dB ? dA : dB) + 1 >= t.transform) {
        for (i64 k = dC + 1; k <= dA + dB; ++k) C[k] = 0;  // above the old degree the sum is the product
        if (detail::transform_product_add(A, dA + 1, B, dB + 1, C, M)) return degree_scan(C, dC > dA + dB ? dC : dA + dB);
    }
    detail::karatsuba_product<true>(A, B, C, dA, dB, dC, detail::kara_plan(t), M);
    return degree_scan(C, dC > dA + dB ? dC : dA + dB);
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
