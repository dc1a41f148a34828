// Exported true divisions of two- and four-word integers: the hardware 128-by-64 division and
// the long division of wideint/longdiv.hpp.
#include "wideint/longdiv.hpp"

#include "field/fail.hpp"
#include "wideint/words.hpp"
#include "zpoly.h"

using namespace zp;

extern "C" {

// The stop for a quotient that does not fit its words (a zero divisor included): one comparison
// against the cost of a division.
[[noreturn]] inline void quotient_stop(bool zero) { fail(zero ? kDivisionByZero : kQuotientOverflow); }

// Quotient to x[0], remainder to x[1]; x[1] < d keeps the quotient within a word.
ZPOLY_API void div128(uint64_t* x, uint64_t d) {
    if (x[1] >= d) quotient_stop(d == 0);
    u64 q;
    const u64 r = div_rem(x[1], x[0], d, &q);
    x[0] = q;
    x[1] = r;
}

ZPOLY_API void div256(uint64_t* x, const uint64_t* v) {
    if (load2(x + 2) >= load2(v)) quotient_stop(load2(v) == 0);
    div42(x, v, x, x + 2);
}

ZPOLY_API void div256i(const uint64_t* u, zpoly_u128 v, uint64_t* q, uint64_t* r) {
    if (load2(u + 2) >= v) quotient_stop(v == 0);
    u64 vw[2];
    store2(vw, v);
    div42(u, vw, q, r);
}

}  // extern "C"
