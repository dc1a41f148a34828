// The crossovers of the product and square choosers, per CPU level and prime class. The values
// live in kernels/tuning_table.hpp, which bench/tune writes from measurements on the machine at
// hand (never edited by hand); this file gives them names and is, with the kernel faces, the
// only reader of the CPU level.
#pragma once

#include <cstdint>

#include "field/modulus.hpp"
#include "simd/cpu.hpp"

namespace zp::tuning {

inline constexpr std::int64_t kNever = std::int64_t{1} << 62;

// Lengths (coefficients) of the shorter factor from which each road is taken.
struct Product {
    std::int64_t karatsuba;         // A*B: the Karatsuba recursion (its base: classical blocks)
    std::int64_t transform;         // A*B: the transform engine
    std::int64_t square_karatsuba;  // A^2: the Karatsuba square
    std::int64_t square_transform;  // A^2: the transform square
    std::int64_t square_by_product; // A^2 below this: the product blocks of A*A beat the cross sums
};

}  // namespace zp::tuning

#include "kernels/tuning_table.hpp"

namespace zp::tuning {

inline const Product& product(const Modulus& M) {
    return kProduct[cpu::vector_level][static_cast<int>(M.cls)];
}

}  // namespace zp::tuning
