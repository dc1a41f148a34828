// Written by bench/tune on AMD EPYC (family 25, model 17), AVX-512, 2026-12-21.
// Do not edit by hand. Rows: CPU level (scalar, AVX2, AVX-512), columns: prime class
// (p <= 2^31 - 1, p <= 2^50 - 1, p < 2^63).
#pragma once

namespace zp::tuning {

inline constexpr Product kProduct[cpu::kLevels][kPrimeClasses] = {
    {{116, kNever, 178, kNever, 209}, {82, kNever, 178, kNever, 10}, {97, kNever, 178, kNever, 9}},
    {{299, 461, 1185, 461, 136}, {178, 252, 421, 423, 41}, {194, 127, 421, 212, 10}},
    {{kNever, 423, 1087, 461, 105}, {178, 231, 355, 461, 34}, {211, 127, 421, 212, 9}},
};

}  // namespace zp::tuning
