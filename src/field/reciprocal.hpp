// Division-free reduction by a precomputed reciprocal (2-by-1 division, Moller-Granlund).
//
// Record (from recip1(p)): s = leading zeros of p, d = p << s (top bit set),
// v = floor((2^128 - 1) / d) - 2^64.
//
// reduce_normalised(u1, u0): U = u1*2^64 + u0 with u1 < d  ->  q, r with U = q*d + r, r < d.
// Product form:  x*y mod p = reduce(x * (y << s)) >> s, valid when y < 2^(64-s) (every residue)
//                and x*y < p*2^64. Loops over a fixed factor shift it once (shifted()).
// Two-word form: W = w1*2^64 + w0 with w1 < p  ->  W mod p (reduce2).
// The corrections are selects, not branches.
#pragma once

#include "zpoly.h"
#include "field/residue.hpp"

namespace zp {

inline Reciprocal make_reciprocal(u64 p) {
    const u64 s = static_cast<u64>(__builtin_clzll(p));
    const u64 d = p << s;
    u64 v;
    div_rem(~d, ~u64{0}, d, &v);  // high word 2^64-1-d < d, so the quotient fits a word
    return Reciprocal{s, v, d, d};
}

struct QuotRem {
    u64 q;
    u64 r;
};

inline QuotRem reduce_normalised(u64 u1, u64 u0, u64 v, u64 d) {
    const u128 t = static_cast<u128>(v) * u1 + ((static_cast<u128>(u1 + 1) << 64) | u0);
    u64 q1 = static_cast<u64>(t >> 64);
    const u64 q0 = static_cast<u64>(t);
    u64 r = u0 - q1 * d;
    const u64 m = -static_cast<u64>(r > q0);  // candidate one too large
    q1 += m;
    r += m & d;
    const u64 f = -static_cast<u64>(r >= d);  // rare: one too small
    q1 -= f;
    r -= f & d;
    return {q1, r};
}

// x * y mod p where ys = y << R.shift.
inline u64 mul_shifted(u64 x, u64 ys, const Reciprocal& R) {
    const u128 t = static_cast<u128>(x) * ys;
    return reduce_normalised(static_cast<u64>(t >> 64), static_cast<u64>(t), R.inverse, R.d0).r >> R.shift;
}

constexpr u64 shifted(u64 y, const Reciprocal& R) { return y << R.shift; }

inline u64 mulrec(u64 x, u64 y, const Reciprocal& R) { return mul_shifted(x, shifted(y, R), R); }

namespace detail {

// The remainder of the 2-by-1 reduction alone (Moller-Granlund, see reciprocal.hpp), its
// carries and corrections spelt out so that nothing goes through memory. U = u1*2^64 + u0 with
// u1 < d; returns U mod d.
inline u64 remainder_normalised(u64 u1, u64 u0, u64 v, u64 d) {
    const u128 t = static_cast<u128>(v) * u1;
    u64 q0;
    const u64 carry = __builtin_add_overflow(static_cast<u64>(t), u0, &q0) ? 1 : 0;
    const u64 q1 = static_cast<u64>(t >> 64) + u1 + 1 + carry;
    u64 r = u0 - q1 * d;
    r += r > q0 ? d : 0;
    r -= r >= d ? d : 0;
    return r;
}

// floor((2^64 - 1)/p) from the record, for p < 2^32 (shift s >= 32): the record's inverse is
// floor((2^128 - 1)/(p*2^s)) - 2^64, and dropping its low 64 - s bits divides by 2^(64 - s).
inline u64 word_reciprocal(const Reciprocal& R) { return (R.inverse >> (64 - R.shift)) + (u64{1} << R.shift); }

}  // namespace detail

// (w1*2^64 + w0) mod p, w1 < p. The double shift keeps the count below 64 when s = 0.
inline u64 reduce2(u64 w1, u64 w0, const Reciprocal& R) {
    const u64 u1 = (w1 << R.shift) | ((w0 >> 1) >> (63 - R.shift));
    const u64 u0 = w0 << R.shift;
    return detail::remainder_normalised(u1, u0, R.inverse, R.d0) >> R.shift;  // nothing through memory
}

inline i64 powmod_rec(i64 a, i64 n, i64 p, const Reciprocal& R) {
    if (n == 0) return 1;
    if (a < 0) a += p;
    if (n == 1) return a;
    if (n < 0) return 1;
    u64 result = 1, base = static_cast<u64>(a);
    do {
        const u64 bs = shifted(base, R);
        if (n & 1) result = mul_shifted(result, bs, R);
        base = mul_shifted(base, bs, R);
        n /= 2;
    } while (n != 0);
    return static_cast<i64>(result);
}

}  // namespace zp
