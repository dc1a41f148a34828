// The per-call context of the polynomial kernels: the prime and its reciprocal record, made once
// at entry (one division) and passed down by reference.
#pragma once

#include "field/fail.hpp"
#include "field/reciprocal.hpp"
#include "zpoly.h"

namespace zp {

// The largest prime of the one-word accumulation, and the largest prime for which sums of up to
// 2^28 unfolded products stay below 2^128. Compared with p as a signed value.
inline constexpr i64 kWordSchemeMax = 2147483647;         // 2^31 - 1
inline constexpr i64 kUnfoldedSchemeMax = 1125899906842623;  // 2^50 - 1

inline bool word_scheme(u64 p) { return static_cast<i64>(p) <= kWordSchemeMax; }
inline bool unfolded_scheme(u64 p) { return static_cast<i64>(p) <= kUnfoldedSchemeMax; }

// The prime class: which accumulation and which vector lanes serve this p. Named once here,
// computed once per call into the Modulus record, and the first index of every tuning table.
enum class PrimeClass : int {
    k31 = 0,  // p <= 2^31 - 1: one-word sums, 32-bit lanes
    k50 = 1,  // p <= 2^50 - 1: unfolded two-word sums, exact double-precision lanes
    k63 = 2,  // p < 2^63: folded two-word sums, 32-bit limb lanes
};
inline constexpr int kPrimeClasses = 3;

inline PrimeClass prime_class(u64 p) {
    return word_scheme(p) ? PrimeClass::k31 : unfolded_scheme(p) ? PrimeClass::k50 : PrimeClass::k63;
}

struct Modulus {
    u64 p;
    Reciprocal R;
    PrimeClass cls;
};

inline Modulus make_modulus(u64 p) { return Modulus{p, make_reciprocal(p), prime_class(p)}; }
inline Modulus make_modulus(u64 p, const Reciprocal& R) { return Modulus{p, R, prime_class(p)}; }

inline bool word_scheme(const Modulus& M) { return M.cls == PrimeClass::k31; }
inline bool unfolded_scheme(const Modulus& M) { return M.cls != PrimeClass::k63; }

// The entry check of every exported routine above the per-element scalars: 2 <= p < 2^63, one
// comparison (p - 2 wraps for p < 2). Primality is not tested.
inline void require_modulus(u64 p) {
    if (p - 2 > (u64{1} << 63) - 3) fail(kBadModulus);
}
inline Modulus checked_modulus(u64 p) {
    require_modulus(p);
    return make_modulus(p);
}


}  // namespace zp
