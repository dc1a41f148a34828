// Products of dense polynomials: C = A*B, C = C + A*B, and the variant that reduces every product
// by the reciprocal. Long factors whose coefficients are all canonical take the transform products
// (poly/ntt_product.hpp, p < 2^50) or the Karatsuba products (poly/karatsuba.hpp); the others the
// classical delayed-reduction loops (poly/classical_product.hpp). All give the same residues, so
// the choice changes no result.
#pragma once

#include "simd/cpu.hpp"
#include "field/modulus.hpp"
#include "poly/classical_product.hpp"
#include "poly/degree.hpp"
#include "poly/karatsuba.hpp"
#include "poly/ntt_product.hpp"

namespace zp {

namespace detail {
// The Karatsuba recursion splits factors of at least t coefficients (the vector loops are at their
// best per term from about 100 coefficients on) and is taken for factors of at least 2t: measured
// on Zen 3 (bench/bench_karatsuba.cpp) at 2^31 - 1, below 2^50 and at 2^63 - 25, 512 by 512
// coefficients with t = 192 take 0.76, 0.83 and 0.83 of the classical time, 1024 by 1024 0.81,
// 0.69 and 0.68. Below 2^50 the transforms come first; this serves where they cannot (a C
// overlapping a factor, the rounding mode, or longer products).
inline i64 karatsuba_threshold() {
    return cpu::avx2() ? 192 : 96;
}

inline bool karatsuba_pays(const i64* A, const i64* B, i64 dA, i64 dB, i64 t, const Modulus& M) {
    return (dA < dB ? dA : dB) + 1 >= 2 * t && canonical(A, dA + 1, M.p) && canonical(B, dB + 1, M.p);
}
}  // namespace detail

namespace detail {
// C[0..dA+dB] = A*B by the transforms or the Karatsuba recursion where one of them is the faster
// road for these factors; false (nothing written) where the classical loops are to run.
inline bool fast_product(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, const Modulus& M) {
#if ZP_X86_VECTOR
    if (ntt_length(A, B, dA, dB, false, M) && ntt_mul(A, dA + 1, B, dB + 1, C, false, M)) return true;
#endif
    const i64 t = karatsuba_threshold();
    if (!karatsuba_pays(A, B, dA, dB, t, M)) return false;
    karatsuba_product<false>(A, B, C, dA, dB, -1, t, M);
    return true;
}
}  // namespace detail

// C[0..dA+dB] = A*B; C may be A, B or both. Returns the degree scan from dA + dB; -1 (nothing
// written) for a zero factor.
inline i64 poly_mul(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, const Modulus& M) {
    if (dA < 0 || dB < 0) return -1;
    if (!detail::fast_product(A, B, C, dA, dB, M)) return poly_mul_classical(A, B, C, dA, dB, M);
    return degree_scan(C, dA + dB);
}

// The same product and result; the classical form reduces each term by the reciprocal.
inline i64 poly_mul_each_reduced(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, const Modulus& M) {
    if (dA < 0 || dB < 0) return -1;
    if (!detail::fast_product(A, B, C, dA, dB, M)) return poly_mul_each_reduced_classical(A, B, C, dA, dB, M);
    return degree_scan(C, dA + dB);
}

// C (degree dC) = C + A*B; C must not overlap A or B and C[dA+dB+1..dC] stay as they were.
// Returns the degree scan from max(dC, dA + dB), or dC (nothing written) for a zero factor.
inline i64 poly_mul_add(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, i64 dC, const Modulus& M) {
    if (dA < 0 || dB < 0) return dC;
    const i64 t = detail::karatsuba_threshold();
    if (!detail::karatsuba_pays(A, B, dA, dB, t, M) || !canonical(C, dC < dA + dB ? dC + 1 : dA + dB + 1, M.p))
        return poly_mul_add_classical(A, B, C, dA, dB, dC, M);
    detail::karatsuba_product<true>(A, B, C, dA, dB, dC, t, M);
    return degree_scan(C, dC > dA + dB ? dC : dA + dB);
}

}  // namespace zp
