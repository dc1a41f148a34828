// Written by bench/tune on AMD EPYC (family 25, model 17), AVX-512, 2026-12-21, the median of 5 runs.
// Do not edit by hand. Rows: CPU level (scalar, AVX2, AVX-512), columns: prime class
// (p <= 2^31 - 1, p <= 2^50 - 1, p < 2^63).
#pragma once

namespace zp::tuning {

inline constexpr Product kProduct[cpu::kLevels][kPrimeClasses] = {
    {{63, kNever, 163, kNever, 63}, {58, kNever, 163, kNever, 9}, {58, kNever, 163, kNever, 10}},
    {{355, 388, 915, 423, 105}, {163, 231, 355, 252, 34}, {178, 107, 355, 116, 9}},
    {{546, 212, 915, 212, 74}, {355, 461, 915, 503, 114}, {150, 107, 387, 107, 9}},
};

}  // namespace zp::tuning
