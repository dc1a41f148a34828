// Exported modular products of words and two-word integers by true division.
#include "wideint/mulmod.hpp"

#include "field/fail.hpp"
#include "zpoly.h"

using namespace zp;

extern "C" {

ZPOLY_API uint64_t mulmod64(uint64_t a, uint64_t b, uint64_t p) {
    if (static_cast<u64>((static_cast<u128>(a) * b) >> 64) >= p) fail(p == 0 ? kDivisionByZero : kQuotientOverflow);
    return mul_div(a, b, p);
}

// Every operand is read before z is written, so z may be a, b or m.
ZPOLY_API void mulmod128(uint64_t* z, const uint64_t* a, const uint64_t* b, const uint64_t* m) {
    store2(z, mulmod2(load2(a), load2(b), load2(m)));
}

ZPOLY_API zpoly_u128 mulmod128i(zpoly_u128 a, zpoly_u128 b, zpoly_u128 m) { return mulmod2(a, b, m); }

}  // extern "C"
