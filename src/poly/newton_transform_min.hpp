// From how many coefficients Newton division multiplies by kept transforms
// (kernels/transform/ntt_cyclic.hpp) instead of calling the product chooser. The cyclic products
// of kept transforms are shorter than the chooser's (no table made per call, no transform of the
// fixed factor, lengths of the wanted window only), so they pay long before the chooser's
// transform length: measured (bench_divide tune_reduce, Zen 4 at AVX-512) one reduction by a
// divisor of degree 64 takes 2.4/3.7/4.2 us by them against 4.2/5.6/10.0 us by the chooser. Tests
// set the override to reach them at every size, and the benchmarks to set them aside; nothing else
// does.
#pragma once

#include <atomic>

#include "field/modulus.hpp"

namespace zp::detail {

inline constexpr i64 kNewtonTransformMin = 32;

inline std::atomic<i64> newton_transform_override{0};  // 0: kNewtonTransformMin

inline i64 newton_transform_min(const Modulus& M) {
    const i64 o = newton_transform_override.load(std::memory_order_relaxed);
    (void)M;
    return o > 0 ? o : kNewtonTransformMin;
}

}  // namespace zp::detail
