// Exported two- and four-word sums, differences and products: thin wrappers over wideint/words.hpp.
#include "wideint/words.hpp"

#include "zpoly.h"

using namespace zp;

extern "C" {

ZPOLY_API void add128(uint64_t* x, const uint64_t* y) { add2(x, y); }
ZPOLY_API void sub128(uint64_t* x, const uint64_t* y) { sub2(x, y); }
// The number in the name is the width of the result: a and b are one word each and z takes two, so
// the product is exact.
ZPOLY_API void mul128(uint64_t* z, uint64_t a, uint64_t b) { mul2(z, a, b); }
ZPOLY_API void fma128(uint64_t* z, uint64_t a, uint64_t b) { fma2(z, a, b); }
ZPOLY_API void fms128(uint64_t* z, uint64_t a, uint64_t b) { fms2(z, a, b); }
ZPOLY_API void add256(uint64_t* x, const uint64_t* y) { add4(x, y); }
ZPOLY_API void sub256(uint64_t* x, const uint64_t* y) { sub4(x, y); }
ZPOLY_API void mul256(uint64_t* z, const uint64_t* x, const uint64_t* y) { mul4(z, x, y); }
ZPOLY_API void fma256(uint64_t* z, const uint64_t* x, const uint64_t* y) { fma4(z, x, y); }
ZPOLY_API void fms256(uint64_t* z, const uint64_t* x, const uint64_t* y) { fms4(z, x, y); }
// Operands come by value, so overload resolution picks the mul4 that returns a Quad; store4 then
// writes its four words, least significant first.
ZPOLY_API void mul256i(uint64_t* z, zpoly_u128 a, zpoly_u128 b) { store4(z, mul4(a, b)); }

}  // extern "C"
