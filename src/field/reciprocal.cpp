// Exported reciprocal reduction: thin wrappers over field/reciprocal.hpp.
#include "field/reciprocal.hpp"

#include "field/fail.hpp"

using namespace zp;

extern "C" {

ZPOLY_API Reciprocal recip1(uint64_t p) {
    // A zero p must stop here, since the leading-zero count of 0 is undefined.
    if (p == 0) fail(kDivisionByZero);
    return make_reciprocal(p);
}
ZPOLY_API uint64_t mulrec64(uint64_t a, uint64_t b, Reciprocal R) { return mulrec(a, b, R); }

ZPOLY_API int64_t muladd64s(uint64_t a, uint64_t b, int64_t c, int64_t p, Reciprocal R) {
    // The product is reduced first, so one correction suffices for c in [0, p): 3*5+6 mod 7 gives
    // 1, then 1-7+6 = 0.
    return add(static_cast<i64>(mulrec(a, b, R)), c, p);
}

ZPOLY_API int64_t powmodP64s(int64_t a, int64_t n, int64_t p, Reciprocal R) { return powmod_rec(a, n, p, R); }

}  // extern "C"
