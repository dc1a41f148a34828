// Written by bench/tune on AMD EPYC (family 25, model 17), AVX-512, 2026-12-21.
// Do not edit by hand. Rows: CPU level (scalar, AVX2, AVX-512), columns: prime class
// (p <= 2^31 - 1, p <= 2^50 - 1, p < 2^63).
#pragma once

namespace zp::tuning {

inline constexpr Product kProduct[cpu::kLevels][kPrimeClasses] = {
    {{82, kNever, 178, kNever, 57}, {69, kNever, 178, kNever, 10}, {69, kNever, 178, kNever, 10}},
    {{274, 461, 1087, 461, 105}, {163, 423, 355, 461, 34}, {211, 127, 421, 212, 10}},
    {{546, 423, 840, 423, 74}, {355, 843, 915, 843, 105}, {150, 164, 325, 212, 11}},
};

}  // namespace zp::tuning
