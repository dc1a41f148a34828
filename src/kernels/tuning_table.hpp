// Written by bench/tune on AMD EPYC (family 25, model 17), AVX-512, 2026-12-21, the median of 5 runs.
// Do not edit by hand. Rows: CPU level (scalar, AVX2, AVX-512), columns: prime class
// (p <= 2^31 - 1, p <= 2^50 - 1, p < 2^63).
#pragma once

namespace zp::tuning {

inline constexpr Product kProduct[cpu::kLevels][kPrimeClasses] = {
    {{97, kNever, 194, kNever, 161}, {82, kNever, 194, kNever, 9}, {106, kNever, 194, kNever, 10}},
    {{299, 461, 1185, 461, 96}, {211, 252, 387, 423, 41}, {211, 116, 387, 127, 10}},
    {{546, 388, 998, 423, 105}, {501, 503, 1087, 503, 148}, {211, 164, 459, 212, 10}},
};

}  // namespace zp::tuning
