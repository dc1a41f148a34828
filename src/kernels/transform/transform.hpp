// The face of the transform engine: the products it serves at this CPU level. With the other
// kernel faces, the only reader of the CPU level. The room kernels/transform/ holds the engine:
//   ntt_product.hpp          the products, squares and sums of products (lengths, shapes, primes,
//                            Garner's form), a template on the kernel type of one vector width
//   ntt_cyclic.hpp           cyclic products by a fixed factor whose transforms are kept
//   transformed_operand.hpp  the face of those kept transforms
//   peel.hpp                 the plan of a product just past a transform length (peeled tops)
//   transform.cpp            the instantiations, avx2::Ntt4 and avx512::Ntt8 (simd/*/ntt.hpp),
//                            compiled once: the two kernel types make it the largest code of the
//                            library, and every chooser calls it there
#pragma once

#include "field/modulus.hpp"
#include "field/transform_primes.hpp"
#include "kernels/transform/peel.hpp"

namespace zp::detail {

// The longest transform of the engine, a bound of its primes (not a speed choice), and the
// longest a call may use when it names max (0: the engine's).
inline constexpr i64 kTransformMax = ntt::kMax;
constexpr i64 transform_limit(i64 max) { return max <= 0 || max > kTransformMax ? kTransformMax : max; }

// C[0..na+nb-2] = A*B (square: A*A) for canonical factors; C may be A and/or B. false, nothing
// written, where no transform runs at this level, its temporary memory could not be had, or the
// factors are too long for its shapes: the short one beyond the longest transform, or so close to
// it that Karatsuba's halves cost less (the engine's ntt_shape; the caller takes that road).
// max: the longest transform to use, 0 for the engine's own (tests run the shapes of the limit
// at short lengths with it).
bool transform_product(const i64* A, i64 na, const i64* B, i64 nb, i64* C, bool square, const Modulus& M,
                       i64 max = 0);

// C[0..na+nb-2] += A*B for canonical factors and a canonical C apart from them; false as above.
bool transform_product_add(const i64* A, i64 na, const i64* B, i64 nb, i64* C, const Modulus& M, i64 max = 0);

// One output of transform_sums(): C = sum over its terms t < terms of P[a[t]]*P[b[t]].
struct TransformSum {
    i64* C;
    int terms;  // 1 or 2
    int a[2], b[2];
};

// Sums of products over a few shared factors P[i] (n[i] >= 1 canonical coefficients each), every
// factor transformed once per transform prime and every output transformed back once: the
// products of 2x2 polynomial matrices. Output k gets its longest term's length (n[a] + n[b] - 1
// words), written (add: added to a canonical C) after every factor was read, so C may be a
// factor. The scratch comes from work (words doubles, 64-byte aligned) where that is enough, else
// from the engine's own temporary memory. false, nothing written, where no transform runs at this
// level, the memory could not be had or the products are longer than one transform.
bool transform_sums(const i64* const* P, const i64* n, int np, const TransformSum* out, int nout, bool add,
                    const Modulus& M, double* work = nullptr, i64 words = 0);

}  // namespace zp::detail
