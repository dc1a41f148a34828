// The sums of products on four lanes (AVX2 and FMA): the text of simd/vec/sums.inc on the
// operations of simd/vec/avx2.hpp.
#pragma once

#include "field/accumulators.hpp"
#include "field/residue.hpp"
#include "simd/vec/avx2.hpp"

#if ZP_X86_VECTOR

namespace zp::avx2 {
#include "simd/vec/sums.inc"
}  // namespace zp::avx2

#endif  // ZP_X86_VECTOR
