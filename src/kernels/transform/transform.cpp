// The transform engine's one instantiation per kernel type, behind the face of
// kernels/transform/transform.hpp: one spelling for both widths, ntt_run<K> with K the kernel type
// of the CPU level.
#include "kernels/transform/transform.hpp"

#include "kernels/transform/ntt_product.hpp"
#include "simd/avx2/ntt.hpp"
#include "simd/avx512/ntt.hpp"
#include "simd/cpu.hpp"

namespace zp::detail {

// The level is asked on each call, the wider vectors first. transform_limit() turns a max that is
// 0, negative or past the engine's bound into kTransformMax, so a caller can shorten the longest
// transform but not lengthen it.
bool transform_product(const i64* A, i64 na, const i64* B, i64 nb, i64* C, bool square, const Modulus& M, i64 max) {
#if ZP_X86_VECTOR
    if (cpu::avx512()) return ntt_run<avx512::Ntt8>(A, na, B, nb, C, square, false, M, 0, transform_limit(max));
    if (cpu::avx2()) return ntt_run<avx2::Ntt4>(A, na, B, nb, C, square, false, M, 0, transform_limit(max));
#endif
    (void)A, (void)na, (void)B, (void)nb, (void)C, (void)square, (void)M, (void)max;
    // Reached when neither level answers or the build has no vector code; C is untouched, so the
    // caller must take another road.
    return false;
}

// Same dispatch with the add flag set and the square flag fixed at false.
bool transform_product_add(const i64* A, i64 na, const i64* B, i64 nb, i64* C, const Modulus& M, i64 max) {
#if ZP_X86_VECTOR
    if (cpu::avx512()) return ntt_run<avx512::Ntt8>(A, na, B, nb, C, false, true, M, 0, transform_limit(max));
    if (cpu::avx2()) return ntt_run<avx2::Ntt4>(A, na, B, nb, C, false, true, M, 0, transform_limit(max));
#endif
    (void)A, (void)na, (void)B, (void)nb, (void)C, (void)M, (void)max;
    return false;
}

// Takes no max, unlike the two products above; a false from the engine goes back to the caller
// unchanged.
bool transform_sums(const i64* const* P, const i64* n, int np, const TransformSum* out, int nout, bool add,
                    const Modulus& M, double* work, i64 words) {
#if ZP_X86_VECTOR
    if (cpu::avx512()) return ntt_sums_run<avx512::Ntt8>(P, n, np, out, nout, add, M, work, words);
    if (cpu::avx2()) return ntt_sums_run<avx2::Ntt4>(P, n, np, out, nout, add, M, work, words);
#endif
    (void)P, (void)n, (void)np, (void)out, (void)nout, (void)add, (void)M, (void)work, (void)words;
    return false;
}

}  // namespace zp::detail
