/*
 * Draws advance the shared seed; a zero seed or mult yields only zeros.
 */
#include "field/random.hpp"

#include "field/fail.hpp"

extern "C" {

ZPOLY_API uint64_t seed = 0;
ZPOLY_API uint64_t mult = 0;

ZPOLY_API int64_t rand64s(int64_t a) {
    if (a == 0) zp::fail(zp::kDivisionByZero);
    return zp::rand_below(a);
}

}  // extern "C"
