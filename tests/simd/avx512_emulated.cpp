// The AVX-512 kernels compiled a second time against the exact emulation (simd/avx512/lanes.hpp
// with ZP_AVX512_EMULATED), for the tests only: they run on every x86-64 machine.
#define ZP_AVX512_EMULATED 1
#include "simd/cpu.hpp"

#if ZP_X86_VECTOR
#include "simd/avx512_set.inc"

const zpt::Avx512Set& zpt::avx512_emulated() {
    static const Avx512Set s = make_set("emulated", true, true);
    return s;
}
#endif
