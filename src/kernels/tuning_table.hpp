// Written by bench/tune on AMD EPYC (family 25, model 17), AVX-512, 2026-12-21.
// Do not edit by hand. Rows: CPU level (scalar, AVX2, AVX-512), columns: prime class
// (p <= 2^31 - 1, p <= 2^50 - 1, p < 2^63).
#pragma once

namespace zp::tuning {

inline constexpr Product kProduct[cpu::kLevels][kPrimeClasses] = {
    {{106, kNever, 178, kNever, 176}, {82, kNever, 211, kNever, 10}, {106, kNever, 194, kNever, 9}},
    {{299, 461, 1292, 423, 148}, {194, 252, 387, 252, 41}, {231, 107, 459, 195, 9}},
    {{kNever, 461, 1292, 461, 148}, {178, 252, 387, 252, 41}, {231, 127, 387, 212, 10}},
};

}  // namespace zp::tuning
