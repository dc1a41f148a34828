// From how many coefficients Newton division multiplies by kept transforms (poly/ntt_cyclic.hpp)
// instead of calling the product chooser: the tuned length of the transform product. Tests set
// the override to reach the kept transforms at small sizes; nothing else does.
#pragma once

#include <atomic>

#include "field/modulus.hpp"
#include "kernels/tuning.hpp"

namespace zp::detail {

inline std::atomic<i64> newton_transform_override{0};  // 0: the tuned length

inline i64 newton_transform_min(const Modulus& M) {
    const i64 o = newton_transform_override.load(std::memory_order_relaxed);
    return o > 0 ? o : tuning::product(M).transform;
}

}  // namespace zp::detail
