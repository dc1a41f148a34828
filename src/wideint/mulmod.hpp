// Products of two-word integers modulo a two-word modulus by true division: the exact 256-bit
// product, then the long division. m = 0 stops with "division by zero". The long division keeps
// every quotient digit, so the remainder is a * b mod m for all a, b (also a * b >= m * 2^128,
// where only the quotient would not fit).
#pragma once

#include "field/fail.hpp"
#include "wideint/longdiv.hpp"
#include "wideint/words.hpp"

namespace zp {

inline u128 mulmod2(u128 a, u128 b, u128 m) {
    if (m == 0) fail(kDivisionByZero);
    u64 t[4], mw[2], q[2], r[2];
    store4(t, mul4(a, b));
    store2(mw, m);
    div42(t, mw, q, r);
    return load2(r);
}

}  // namespace zp
