// The native AVX-512 kernels for the tests (see avx512_set.hpp).
#include "simd/cpu.hpp"

#if ZP_X86_VECTOR
#include "simd/avx512_set.inc"

const zpt::Avx512Set& zpt::avx512_native() {
    static const Avx512Set s =
        make_set("native", zp::cpu::detect_level() >= zp::cpu::kAvx512, zp::cpu::detect_ifma());
    return s;
}
#endif
