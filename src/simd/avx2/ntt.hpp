// AVX2 number-theoretic transforms, four lanes: the transform text of simd/vec/ntt.inc on the
// four-lane layer, the kernel type Ntt4 of the engine (kernels/transform/ntt_product.hpp).
#pragma once

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "field/transform_primes.hpp"
#include "simd/vec/avx2.hpp"

#if ZP_X86_VECTOR

#include "simd/vec/ntt.inc"

namespace zp::avx2 {
using Ntt4 = NttKernel;
}  // namespace zp::avx2

#endif  // ZP_X86_VECTOR
