// The face of the transform engine (poly/ntt_product.hpp): the products it serves at this CPU
// level. With the other kernel faces, the only reader of the CPU level.
#pragma once

#include "field/modulus.hpp"
#include "poly/ntt_product.hpp"
#include "simd/cpu.hpp"

namespace zp::detail {

// C[0..na+nb-2] = A*B (square: A*A) for canonical factors; C may be A and/or B. false, nothing
// written, where no transform runs at this level or its temporary memory could not be had.
inline bool transform_product(const i64* A, i64 na, const i64* B, i64 nb, i64* C, bool square, const Modulus& M) {
#if ZP_X86_VECTOR
    if (cpu::avx2()) return ntt_mul(A, na, B, nb, C, square, M);
#endif
    (void)A, (void)na, (void)B, (void)nb, (void)C, (void)square, (void)M;
    return false;
}

// C[0..na+nb-2] += A*B for canonical factors and a canonical C apart from them; false as above.
inline bool transform_product_add(const i64* A, i64 na, const i64* B, i64 nb, i64* C, const Modulus& M) {
#if ZP_X86_VECTOR
    if (cpu::avx2()) return ntt_mul_add(A, na, B, nb, C, M);
#endif
    (void)A, (void)na, (void)B, (void)nb, (void)C, (void)M;
    return false;
}

}  // namespace zp::detail
