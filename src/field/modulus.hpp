// The per-call context of the polynomial kernels: the prime and its reciprocal record, made once
// at entry (one division) and passed down by reference.
#pragma once

#include "field/fail.hpp"
#include "field/reciprocal.hpp"
#include "zpoly.h"

namespace zp {

struct Modulus {
    u64 p;
    Reciprocal R;
};

inline Modulus make_modulus(u64 p) { return Modulus{p, make_reciprocal(p)}; }
inline Modulus make_modulus(u64 p, const Reciprocal& R) { return Modulus{p, R}; }

// The entry check of every exported routine above the per-element scalars: 2 <= p < 2^63, one
// comparison (p - 2 wraps for p < 2). Primality is not tested.
inline void require_modulus(u64 p) {
    if (p - 2 > (u64{1} << 63) - 3) fail(kBadModulus);
}
inline Modulus checked_modulus(u64 p) {
    require_modulus(p);
    return make_modulus(p);
}

// The largest prime of the one-word accumulation, and the largest prime for which sums of up to
// 2^28 unfolded products stay below 2^128. Compared with p as a signed value.
inline constexpr i64 kWordSchemeMax = 2147483647;         // 2^31 - 1
inline constexpr i64 kUnfoldedSchemeMax = 1125899906842623;  // 2^50 - 1

inline bool word_scheme(u64 p) { return static_cast<i64>(p) <= kWordSchemeMax; }
inline bool unfolded_scheme(u64 p) { return static_cast<i64>(p) <= kUnfoldedSchemeMax; }

}  // namespace zp
