// Exported prime-field scalars: thin wrappers over field/residue.hpp.
#include "field/residue.hpp"

#include "field/fail.hpp"

#include "zpoly.h"

using namespace zp;

extern "C" {

ZPOLY_API int64_t add64s(int64_t a, int64_t b, int64_t p) { return add(a, b, p); }
ZPOLY_API int64_t sub64s(int64_t a, int64_t b, int64_t p) { return sub(a, b, p); }
ZPOLY_API int64_t neg64s(int64_t a, int64_t p) { return neg(a, p); }
// The products and reductions by a hardware division stop instead of taking its signal: one
// comparison beside the division. add64s, sub64s and neg64s check nothing.
ZPOLY_API uint64_t mul64s(uint64_t a, uint64_t b, uint64_t p) {
    if (static_cast<u64>((static_cast<u128>(a) * b) >> 64) >= p) fail(p == 0 ? kDivisionByZero : kQuotientOverflow);
    return mul_div(a, b, p);
}
ZPOLY_API int64_t mod64s(int64_t a, int64_t p) {
    if (p <= 0) fail(p == 0 ? kDivisionByZero : kBadModulus);
    return mod(a, p);
}
ZPOLY_API int64_t modinv64s(int64_t a, int64_t p) { return modinv(a, p); }
ZPOLY_API int64_t powmod64s(int64_t a, int64_t n, int64_t p) {
    if (p <= 0) fail(p == 0 ? kDivisionByZero : kBadModulus);
    return powmod(a, n, p);
}
ZPOLY_API int min32s(int a, int b) { return a <= b ? a : b; }
ZPOLY_API int max32s(int a, int b) { return a >= b ? a : b; }
ZPOLY_API int64_t log2N(int64_t n) { return log2_ceil(n); }
ZPOLY_API int64_t ceil2(int64_t n) { return half_up(n); }

}  // extern "C"
