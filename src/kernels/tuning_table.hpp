// Written by bench/tune; do not edit by hand. Rows: CPU level (scalar, AVX2, AVX-512), columns:
// prime class (p <= 2^31 - 1, p <= 2^50 - 1, p < 2^63).
#pragma once

namespace zp::tuning {

inline constexpr Product kProduct[cpu::kLevels][kPrimeClasses] = {
    {{96, kNever, 384, kNever, 0}, {96, kNever, 384, kNever, 0}, {96, kNever, 384, kNever, 0}},
    {{192, 64, 1024, 64, 80}, {192, 64, 1024, 64, 40}, {192, 64, 1024, 64, 12}},
    {{192, 64, 1024, 64, 80}, {192, 64, 1024, 64, 40}, {192, 64, 1024, 64, 12}},
};

}  // namespace zp::tuning
