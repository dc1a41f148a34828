// Division by a two-word divisor with a precomputed reciprocal (3-by-2 division, Moller-Granlund),
// and the two-word by one-word division through the one-word record.
//
// Record of a divisor D = D1*2^64 + D0 with D1 != 0 (make_reciprocal2): s = leading zeros of D1,
// d = D << s = d1*2^64 + d0 (top bit of d1 set), v = floor((2^192 - 1) / d) - 2^64.
//
// The step works on normalised values: U = (u2, u1, u0) with (u2, u1) < d gives q = floor(U / d)
// (one word) and U mod d. Dividing a four-word x by D, x is shifted left by s once, two steps
// run on it with the remainder of the first kept normalised for the second, and the final
// remainder is shifted back once (floor(x*2^s / d) = floor(x / D)). No division in any step:
// two full and one low multiplication, a few additions and comparisons. Shifts by 64 - s are
// split as 1 + (63 - s) so that s = 0 is well defined.
#pragma once

#include "field/reciprocal.hpp"
#include "wideint/words.hpp"

namespace zp {

inline Reciprocal make_reciprocal2(u64 D0, u64 D1) {
    const u64 s = static_cast<u64>(__builtin_clzll(D1));
    const u64 d1 = (D1 << s) | ((D0 >> 1) >> (63 - s));
    const u64 d0 = D0 << s;
    u64 v;
    div_rem(~d1, ~u64{0}, d1, &v);  // the one-word reciprocal of d1
    // Correct it for d0: first for d1*v + d0, then for the high word of v*d0.
    u64 w = d1 * v + d0;
    if (w < d0) {
        --v;
        if (w >= d1) {
            --v;
            w -= d1;
        }
        w -= d1;
    }
    const u128 t = static_cast<u128>(v) * d0;
    const u64 t1 = hi64(t), t0 = lo64(t);
    w += t1;
    if (w < t1) {
        --v;
        if (w > d1 || (w == d1 && t0 >= d0)) --v;
    }
    return Reciprocal{s, v, d0, d1};
}

struct Step32 {
    u64 q;
    u128 r;
};

// One 3-by-2 step on normalised words: (u2, u1) < (d1, d0).
inline Step32 step32(u64 u2, u64 u1, u64 u0, u64 v, u64 d0, u64 d1) {
    const u128 qq = static_cast<u128>(v) * u2 + join(u2, u1);
    u64 q1 = hi64(qq);
    const u64 q0 = lo64(qq);
    const u64 r1 = u1 - q1 * d1;
    const u128 d = join(d1, d0);
    u128 r = join(r1, u0) - d - static_cast<u128>(d0) * q1;
    // Candidate too large by one (r's high word at or above q0): add d back; else count it.
    const u64 m = -static_cast<u64>(hi64(r) >= q0);
    q1 += 1 + m;
    r += join(d1 & m, d0 & m);
    if (__builtin_expect(r >= d, 0)) {  // too small by one: rare
        ++q1;
        r -= d;
    }
    return {q1, r};
}

// U * 2^s for a three-word U (words above the top are dropped; none under the contract).
inline void normalise3(u64& u2, u64& u1, u64& u0, u64 s) {
    u2 = (u2 << s) | ((u1 >> 1) >> (63 - s));
    u1 = (u1 << s) | ((u0 >> 1) >> (63 - s));
    u0 <<= s;
}

// The internal 3-by-2 division: U = u2*2^128 + u1*2^64 + u0 with (u2, u1) < D, the record of D
// word by word. q = floor(U / D), r = U mod D (two words, written after all reading).
inline void rec32(u64 u0, u64 u1, u64 u2, u64 shift, u64 inverse, u64 d0, u64 d1, u64* q, u64* r) {
    normalise3(u2, u1, u0, shift);
    const Step32 st = step32(u2, u1, u0, inverse, d0, d1);
    *q = st.q;
    store2(r, st.r >> shift);
}

// floor(x / D) and x mod D for a four-word x with (x3, x2) < D: two steps, one normalisation.
struct QuadDivision {
    u128 q, r;
};

inline QuadDivision divrec4(const Quad& x, const Reciprocal& R) {
    const u64 s = R.shift;
    u64 x3 = hi64(x.h), x2 = lo64(x.h), x1 = hi64(x.l), x0 = lo64(x.l);
    x3 = (x3 << s) | ((x2 >> 1) >> (63 - s));
    normalise3(x2, x1, x0, s);
    const Step32 hi = step32(x3, x2, x1, R.inverse, R.d0, R.d1);
    const Step32 lo = step32(hi64(hi.r), lo64(hi.r), x0, R.inverse, R.d0, R.d1);
    return {join(hi.q, lo.q), lo.r >> s};
}

inline u128 mulrec2(u128 a, u128 b, const Reciprocal& R) { return divrec4(mul4(a, b), R).r; }

// Two words by a one-word divisor through its recip1 record: x1 < p; quotient and remainder.
inline QuotRem divrec2(u64 x1, u64 x0, const Reciprocal& R) {
    const u64 s = R.shift;
    const u64 u1 = (x1 << s) | ((x0 >> 1) >> (63 - s));
    const QuotRem qr = reduce_normalised(u1, x0 << s, R.inverse, R.d0);
    return {qr.q, qr.r >> s};
}

}  // namespace zp
