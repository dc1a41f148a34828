// AVX-512 number-theoretic transforms, eight lanes: the transform text of simd/vec/ntt.inc on the
// eight-lane layer, the kernel type Ntt8 of the engine (kernels/transform/ntt_product.hpp) with
// the members of Ntt4 and, for outputs modulo p above 2^50, combine_words.
//
// The same text compiles native or on the exact emulation for tests on machines without
// AVX-512 (ZP_AVX512_EMULATED defined before including it, see simd/avx512/lanes.hpp); included
// once for each way.
#include "simd/cpu.hpp"

#if defined(ZP_AVX512_EMULATED) ? !defined(ZP_AVX512_NTT_EMULATED) : !defined(ZP_AVX512_NTT_NATIVE)
#if defined(ZP_AVX512_EMULATED)
#define ZP_AVX512_NTT_EMULATED
#else
#define ZP_AVX512_NTT_NATIVE
#endif

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "field/transform_primes.hpp"
#include "simd/vec/avx512.hpp"

#if ZP_X86_VECTOR

#include "simd/vec/ntt.inc"

namespace zp::ZP_AVX512_NS {
using Ntt8 = NttKernel;
}  // namespace zp::ZP_AVX512_NS

#endif  // ZP_X86_VECTOR
#endif  // once for each way
