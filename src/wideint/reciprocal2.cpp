// Exported two-word reciprocals and the divisions and products built on them: thin wrappers over
// wideint/reciprocal2.hpp.
#include "wideint/reciprocal2.hpp"

#include "field/fail.hpp"
#include "zpoly.h"

using namespace zp;

extern "C" {

ZPOLY_API Reciprocal recip2(const uint64_t* D) {
    if (D[1] == 0) fail(kBadDivisor2);
    return make_reciprocal2(D[0], D[1]);
}

// The divisions by a record stop where the quotient would not fit, as the true divisions do: the
// divisor is the record's normalised one shifted back, and a zero one (a record of zeros) is a
// division by zero.
ZPOLY_API void rec128(uint64_t* x, Reciprocal R) {
    const u64 d = R.d0 >> R.shift;
    if (x[1] >= d) fail(d == 0 ? kDivisionByZero : kQuotientOverflow);
    const QuotRem qr = divrec2(x[1], x[0], R);
    x[0] = qr.q;
    x[1] = qr.r;
}

ZPOLY_API void rec256(uint64_t* x, Reciprocal R) {
    const u128 D = ((static_cast<u128>(R.d1) << 64) | R.d0) >> R.shift;
    if (load2(x + 2) >= D) fail(D == 0 ? kDivisionByZero : kQuotientOverflow);
    const QuadDivision qr = divrec4(load4(x), R);
    store2(x, qr.q);
    store2(x + 2, qr.r);
}

ZPOLY_API void mulrec128(uint64_t* z, const uint64_t* a, const uint64_t* b, Reciprocal R) {
    store2(z, mulrec2(load2(a), load2(b), R));
}

ZPOLY_API zpoly_u128 mulrec128i(zpoly_u128 a, zpoly_u128 b, Reciprocal R) { return mulrec2(a, b, R); }

}  // extern "C"
