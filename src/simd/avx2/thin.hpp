// AVX2 kernels of the thin products, four lanes: the text of simd/vec/thin.inc on the four-lane
// layer (word, FMA and limb lanes).
#pragma once

#include "simd/vec/avx2.hpp"

#if ZP_X86_VECTOR
#include "simd/vec/thin.inc"
#endif
