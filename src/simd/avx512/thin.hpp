// AVX-512 kernels of the thin products, eight lanes: the text of simd/vec/thin.inc on the
// eight-lane layer (word, limb and, with IFMA, 52-bit lanes; Shoup's 52-bit quotients from
// simd/avx512/linear_step.hpp). Native or emulated as simd/avx512/lanes.hpp; included once for
// each way.
#include "simd/cpu.hpp"

#if defined(ZP_AVX512_EMULATED) ? !defined(ZP_AVX512_THIN_EMULATED) : !defined(ZP_AVX512_THIN_NATIVE)
#if defined(ZP_AVX512_EMULATED)
#define ZP_AVX512_THIN_EMULATED
#else
#define ZP_AVX512_THIN_NATIVE
#endif

#include "simd/avx512/linear_step.hpp"
#include "simd/vec/avx512.hpp"

#if ZP_X86_VECTOR
#include "simd/vec/thin.inc"
#endif

#endif  // once for each way
