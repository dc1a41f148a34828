// Exported true divisions of two- and four-word integers: the hardware 128-by-64 division and
// the long division of wideint/longdiv.hpp.
#include "wideint/longdiv.hpp"

#include "wideint/words.hpp"
#include "zpoly.h"

using namespace zp;

extern "C" {

// Quotient to x[0], remainder to x[1]; x[1] < d keeps the quotient within a word.
ZPOLY_API void div128(uint64_t* x, uint64_t d) {
    u64 q;
    const u64 r = div_rem(x[1], x[0], d, &q);
    x[0] = q;
    x[1] = r;
}

ZPOLY_API void div256(uint64_t* x, const uint64_t* v) { div42(x, v, x, x + 2); }

ZPOLY_API void div256i(const uint64_t* u, zpoly_u128 v, uint64_t* q, uint64_t* r) {
    u64 vw[2];
    store2(vw, v);
    div42(u, vw, q, r);
}

}  // extern "C"
