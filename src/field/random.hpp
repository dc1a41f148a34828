// The exported pseudo-random generator: a multiplicative congruential generator modulo 2^64,
// advanced two steps per draw; its state lives in the exported globals seed and mult.
#pragma once

#include <cstdint>

#include "zpoly.h"

namespace zp {

// Draw in [0, a) for a > 0 (a = 0 is outside the contract).
inline std::int64_t rand_below(std::int64_t a) {
    const std::uint64_t t1 = seed * mult;
    const std::uint64_t t2 = t1 * mult;
    seed = t2;
    const std::uint64_t w = ((t1 >> 32) << 31) | (t2 >> 32);  // bit 63 is always 0
    return static_cast<std::int64_t>(w) % a;
}

}  // namespace zp
