// Written by bench/tune on AMD EPYC (family 25, model 17), AVX-512, 2026-12-21, the median of 5 runs.
// Do not edit by hand. Rows: CPU level (scalar, AVX2, AVX-512), columns: prime class
// (p <= 2^31 - 1, p <= 2^50 - 1, p < 2^63).
#pragma once

namespace zp::tuning {

inline constexpr Product kProduct[cpu::kLevels][kPrimeClasses] = {
    {{97, kNever, 194, kNever, 161}, {82, kNever, 194, kNever, 9}, {106, kNever, 194, kNever, 10}},
    {{501, 423, 1087, 423, 125}, {163, 212, 421, 231, 41}, {194, 116, 387, 116, 8}},
    {{546, 212, 1185, 231, 105}, {459, 423, 1292, 461, 136}, {211, 116, 459, 116, 9}},
};

}  // namespace zp::tuning
