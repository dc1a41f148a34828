// Transform products just past a transform length, with the top coefficients peeled off: the
// split is the engine's plan (kernels/transform/peel.hpp, from its lengths alone), the engine
// makes the head A0*B0, and the thin products of the peeled tops are made here, by the short
// roads (poly/short_product.hpp, compiled once in poly/short_product.cpp) into temporary memory
// or the classical loops: the engine only does transforms. Used by the product and square
// choosers (poly/multiply.hpp, poly/square.hpp) and by the Karatsuba recursion's long halves.
// Exact products, so the same residues.
#pragma once

#include "field/modulus.hpp"
#include "field/residue.hpp"
#include "field/temp.hpp"
#include "field/vectors.hpp"
#include "kernels/transform/transform.hpp"
#include "kernels/tuning.hpp"
#include "poly/classical_product.hpp"

namespace zp {

namespace detail {

// C[0..dA+dB] = A*B by the short roads, C apart from both; false (C unspecified) where they do not
// take it. Compiled once (poly/short_product.cpp), so that the short roads are not compiled again
// into every unit that multiplies.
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
// says it pays (C apart from both then); false (nothing written) where the transforms cannot run
// or decline the shape (kernels/transform/transform.hpp). max: the longest transform, 0 for the
// engine's own.
inline bool peeled_transform_product(const i64* A, i64 na, const i64* B, i64 nb, i64* C, bool square, const Modulus& M,
                                     i64 max = 0) {
    const i64 n = na + nb - 1;
    const TransformPeel t = transform_peel(na, nb, square, transform_limit(max), tuning::product(M).peel_terms);
    if ((t.ma == na && t.mb == nb) || overlap(C, n, A, na) || overlap(C, n, B, nb))
        return transform_product(A, na, B, nb, C, square, M, max);
    if (!transform_product(A, t.ma, B, t.mb, C, square, M, max)) return false;
    for (i64 k = t.ma + t.mb - 1; k < n; ++k) C[k] = 0;
    if (t.ma < na) thin_product_add(A + t.ma, na - t.ma, B, nb, C + t.ma, M);
    if (t.mb < nb) thin_product_add(B + t.mb, nb - t.mb, A, t.ma, C + t.mb, M);
    return true;
}

}  // namespace detail

}  // namespace zp
