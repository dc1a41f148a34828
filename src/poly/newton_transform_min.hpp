// From how many coefficients Newton division multiplies by kept transforms
// (kernels/transform/ntt_cyclic.hpp) instead of calling the product chooser. The cyclic products
// of kept transforms are shorter than the chooser's (no table made per call, no transform of the
// fixed factor, lengths of the wanted window only), so they pay long before the chooser's
// transform length (Divide::newton_transform). Tests set the override to reach them at every
// size, and the benchmarks to set them aside; nothing else does.
#pragma once

#include <atomic>

#include "field/modulus.hpp"
#include "kernels/tuning.hpp"

namespace zp::detail {

inline std::atomic<i64> newton_transform_override{0};  // 0: Divide::newton_transform

inline i64 newton_transform_min(const Modulus& M) {
    const i64 o = newton_transform_override.load(std::memory_order_relaxed);
    return o > 0 ? o : tuning::divide(M.cls).newton_transform;
}

}  // namespace zp::detail
