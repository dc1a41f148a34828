// Written by bench/tune on AMD EPYC (family 25, model 17), AVX-512, 2026-12-21.
// Do not edit by hand. Rows: CPU level (scalar, AVX2, AVX-512), columns: prime class
// (p <= 2^31 - 1, p <= 2^50 - 1, p < 2^63).
#pragma once

namespace zp::tuning {

inline constexpr Product kProduct[cpu::kLevels][kPrimeClasses] = {
    {{82, kNever, 178, kNever, 57}, {69, kNever, 178, kNever, 10}, {69, kNever, 163, kNever, 10}},
    {{274, 461, 1087, 461, 105}, {126, 423, 274, 461, 41}, {211, 127, 387, 212, 10}},
    {{546, 231, 1185, 231, 74}, {251, 252, 546, 252, 68}, {106, 107, 231, 179, 10}},
};

}  // namespace zp::tuning
