// Written by bench/tune on AMD EPYC (family 25, model 17), AVX-512, 2026-12-21.
// Do not edit by hand. Rows: CPU level (scalar, AVX2, AVX-512), columns: prime class
// (p <= 2^31 - 1, p <= 2^50 - 1, p < 2^63).
#pragma once

namespace zp::tuning {

inline constexpr Product kProduct[cpu::kLevels][kPrimeClasses] = {
    {{106, kNever, 150, kNever, 382}, {89, kNever, 194, kNever, 10}, {106, kNever, 163, kNever, 8}},
    {{274, 461, 1185, 461, 114}, {178, 356, 325, 252, 34}, {211, 127, 387, 212, 14}},
    {{274, 461, 1087, 461, 81}, {178, 252, 355, 356, 41}, {211, 127, 387, 212, 9}},
};

}  // namespace zp::tuning
